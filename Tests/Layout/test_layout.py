# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The tree's rooms and its documents: nothing under Board/ names a path under Tests/, the include
graph in doc/ is the build's and keeps its rules, and every command output a document shows is
what the command prints."""
import os
import re
import subprocess
import sys
import unittest

from testkit import BUILD_DIR, BOARD_BUILT, SOURCE_DIR, scratch, source

DOCUMENTS = ("README.md", "HACKING.md", "Board/README.md", "BoardServicesPkg/README.md")
# A path under the repository's Tests/ (the build tree's build/Tests/ is another folder).
TESTS_PATH = re.compile(r"(?<![\w/.])Tests/")


def script(name, *args):
    return subprocess.run([sys.executable, "-B", os.path.join(SOURCE_DIR, "scripts", name), *args],
                          capture_output=True, text=True)


class Rooms(unittest.TestCase):
    def test_board_names_no_path_under_tests(self):
        named = []
        for folder, _, names in os.walk(os.path.join(SOURCE_DIR, "Board")):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, errors="replace") as f:
                    named += [f"{os.path.relpath(path, SOURCE_DIR)}:{n}: {line.strip()}"
                              for n, line in enumerate(f, 1) if TESTS_PATH.search(line)]
        self.assertEqual(named, [], "the board reaches into the tests")

    @unittest.skipUnless(BOARD_BUILT, "the graph is drawn from a build with the board")
    def test_include_graph_is_the_builds_and_keeps_its_rules(self):
        done = script("include-graph.py", "--build", BUILD_DIR, "--check")
        self.assertEqual(done.returncode, 0, done.stderr)


class Scripts(unittest.TestCase):
    """The two commands and the scripts take what they document and refuse the rest, so a
    mistyped option is never taken for a build folder (and nothing is built in its name)."""

    def test_an_unknown_argument_is_refused_before_anything_is_built(self):
        # (command, the argument the refusal must name)
        runs = [(["run.sh", "--config", "variant-clear"], "--config"),
                (["run.sh", "--linux", "extra"], "extra"),
                (["scripts/run-board-image.sh", "build", "variant-clear"], "variant-clear")]
        runs += [([f"scripts/{name}", arg, "variant-clear"], arg)
                 for name in ("run-board-image.sh", "run-board-linux.sh", "run-board-demo.sh",
                              "bench-full.sh")
                 for arg in ("--config", "-x")]
        for run, named in runs:
            with self.subTest(run=run), scratch() as cwd:
                done = subprocess.run(["bash", os.path.join(SOURCE_DIR, run[0]), *run[1:]],
                                      cwd=cwd, capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(f"unexpected argument '{named}'", done.stderr)
                self.assertEqual(os.listdir(cwd), [], "something was written in the caller's folder")


class CodeMap(unittest.TestCase):
    """doc/code-map.md names files and the functions in them; a rename or a move that leaves it
    behind fails here, naming the line."""
    PATH = re.compile(r"`([A-Za-z][\w.-]*(?:/[\w.-]+)+)`")
    # `File`: `Name`, or `File` (`Name`): a function or type the file must hold.
    NAMED = re.compile(r"`([\w./-]+\.(?:cpp|h|py))`(?:: | \()`(?:\w+::)?(\w+)")

    ROOMS = set(os.listdir(SOURCE_DIR)) - {"build"}

    def test_every_path_and_name_it_gives_exists(self):
        text = source("doc/code-map.md")
        for n, line in enumerate(text.split("\n"), 1):
            for path in self.PATH.findall(line):
                if path.split("/")[0] not in self.ROOMS:
                    continue  # a build output, or a name that is not a path (a fw_cfg item)
                with self.subTest(line=n, path=path):
                    self.assertTrue(os.path.exists(os.path.join(SOURCE_DIR, path)),
                                    f"doc/code-map.md:{n}: no {path} in the tree")
            for path, name in self.NAMED.findall(line):
                full = os.path.join(SOURCE_DIR, path)
                if os.path.isfile(full):
                    with self.subTest(line=n, name=name):
                        self.assertTrue(re.search(rf"\b{name}\b", source(path)),
                                        f"doc/code-map.md:{n}: {path} holds no {name}")


class Documents(unittest.TestCase):
    def test_every_made_block_is_what_its_command_prints(self):
        done = script("doc-blocks.py", "--build", BUILD_DIR, "--check", *DOCUMENTS)
        self.assertEqual(done.returncode, 0, done.stderr)


class DocBlocks(unittest.TestCase):
    """The mechanism itself, on a small document."""
    START, END = "<!-- output of `printf 'a\\nb\\nc\\n'` -->", "<!-- end of the output -->"

    def check(self, *lines, mode="--check"):
        with scratch() as folder:
            path = os.path.join(folder, "doc.md")
            with open(path, "w") as f:
                f.write("\n".join(["# title", *lines, "after"]) + "\n")
            done = script("doc-blocks.py", "--build", BUILD_DIR, mode, path)
            with open(path) as f:
                return done, f.read()

    def test_blocks_that_match(self):
        for name, body in [("plain", ["a", "b", "c"]), ("fenced", ["```", "a", "b", "c", "```"]),
                           ("elided", ["```", "a", "...", "```"])]:
            with self.subTest(name):
                done, _ = self.check(self.START, *body, self.END)
                self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_stale_block_names_its_line_and_the_command_that_rewrites_it(self):
        done, _ = self.check(self.START, "```", "a", "old", "c", "```", self.END)
        self.assertEqual(done.returncode, 1)
        self.assertRegex(done.stderr, r"doc\.md:2: the block differs .* run `scripts/doc-blocks"
                                      r"\.py --write .*doc\.md`")
        done, text = self.check(self.START, "```", "old", "```", self.END, mode="--write")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(f"{self.START}\n```\na\nb\nc\n```\n{self.END}\nafter\n", text)

    def test_malformed_markers_and_failing_commands_are_refused_by_line(self):
        for name, lines, expected in [
                ("unterminated", [self.START, "a"], r"doc\.md:2: expected `<!-- end of the output"),
                ("end alone", ["a", self.END], r"doc\.md:3: `<!-- end of the output -->` "
                                               r"without a block"),
                ("failing command", ["<!-- output of `exit 3` -->", self.END],
                 r"doc\.md:2: `exit 3` exited with status 3")]:
            with self.subTest(name):
                done, text = self.check(*lines, mode="--write")
                self.assertEqual(done.returncode, 2)
                self.assertRegex(done.stderr, expected)
                self.assertIn("\n".join(lines), text, "nothing is rewritten")


if __name__ == "__main__":
    unittest.main()

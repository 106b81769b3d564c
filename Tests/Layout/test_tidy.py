# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""scripts/check-tidy.py on a small tree with the repository's own .clang-tidy: a planted finding
of each family the check set takes is named by file, line and check and fails the run, from the
firmware database and the host one alike; a header's finding counts once when the header is ours
and not at all when it is not; a source no compile command names, or a database that cannot be
read, is refused by name."""
import json
import os
import shutil
import subprocess
import sys
import unittest

from testkit import SOURCE_DIR, scratch

CLANG_TIDY = os.environ.get("CLANG_TIDY", "clang-tidy-14")
FIRMWARE_FLAGS = ["--target=x86_64-unknown-windows", "-std=c++20", "-ffreestanding"]
HOST_FLAGS = ["-std=c++20"]

# (file, its text, firmware or host, the finding's line, its check): one of each family.
PLANTED = [
    ("Driver/Wait.cpp", "void Wait(int Ready) {\n  while (Ready == 0) {\n  }\n}\n", "firmware", 2,
     "bugprone-infinite-loop"),
    ("Library/Step/Step.cpp", "void Walk() {\n  for (float F = 0; F < 1; F += 0.1f) {\n  }\n}\n",
     "firmware", 2, "cert-flp30-c"),
    ("HostRuntimeLib/Read.cpp", "int Read() {\n  int *P = nullptr;\n  return *P;\n}\n", "host", 3,
     "clang-analyzer-core.NullDereference"),
    ("BoardCheck/First.cpp",
     "struct Big {\n  Big(const Big &);\n  int A[64];\n};\nint First(Big B) { return B.A[0]; }\n",
     "host", 5, "performance-unnecessary-value-param"),
]
CLEAN = ("Driver/Clean.cpp", "int Twice(int V) { return V * 2; }\n", "firmware")
# A header of ours and one of the tests', each with a finding, seen from a source of each world.
HEADERS = [("Include/Twice.h", "#define TWICE(X) X * 2\n"),
           ("Tests/Half.h", "#define HALF(X) X / 2\n")]
USES = ('#include "../Include/Twice.h"\n#include "../Tests/Half.h"\n'
        "int Use(int V) { return TWICE(V) + HALF(V); }\n")


def overwrite(path, text):
    with open(path, "w") as f:
        f.write(text)


class Tree:
    """A source tree with the repository's .clang-tidy and a build folder holding both
    databases."""

    def __init__(self, root, sources):
        self.root, self.build = os.path.join(root, "tree"), os.path.join(root, "build")
        os.makedirs(self.build)
        os.makedirs(self.root)
        shutil.copy(os.path.join(SOURCE_DIR, ".clang-tidy"), self.root)
        databases = {"firmware": [], "host": []}
        for name, text, world in sources:
            self.write(name, text)
            path = os.path.join(self.root, name)
            flags = FIRMWARE_FLAGS if world == "firmware" else HOST_FLAGS
            databases[world].append({"directory": self.build, "file": path,
                                     "arguments": ["clang++", *flags, "-c", path, "-o", "x.o"]})
        for world, name in (("firmware", "efi_compile_commands.json"),
                            ("host", "compile_commands.json")):
            overwrite(os.path.join(self.build, name), json.dumps(databases[world]))

    def write(self, name, text):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        overwrite(path, text)

    def check(self):
        return subprocess.run([sys.executable, "-B", os.path.join(SOURCE_DIR, "scripts",
                                                                   "check-tidy.py"),
                               "--build", self.build, "--source", self.root,
                               "--clang-tidy", CLANG_TIDY], capture_output=True, text=True,
                              timeout=120)


class CheckTidy(unittest.TestCase):
    def test_a_planted_finding_of_each_family_fails_the_run_by_file_line_and_check(self):
        with scratch() as folder:
            done = Tree(folder, [p[:3] for p in PLANTED] + [CLEAN]).check()
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        lines = done.stdout.splitlines()
        for name, _, _, line, check in PLANTED:
            with self.subTest(check):
                self.assertEqual(sum(l.startswith(f"{name}:{line}: [{check}] ") for l in lines), 1,
                                 done.stdout)
        self.assertFalse(any(l.startswith(CLEAN[0]) for l in lines), done.stdout)
        self.assertIn("in 5 translation units (3 firmware, 2 host)", lines[-1])

    def test_a_finding_in_a_header_of_ours_counts_once_and_one_in_any_other_not_at_all(self):
        with scratch() as folder:
            tree = Tree(folder, [("Driver/Uses.cpp", USES, "firmware"),
                                 ("BoardCheck/Uses.cpp", USES, "host")])
            for name, text in HEADERS:
                tree.write(name, text)
            done = tree.check()
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        findings = done.stdout.splitlines()[:-1]
        self.assertEqual(len(findings), 1, done.stdout)
        self.assertTrue(findings[0].startswith("Include/Twice.h:1: [bugprone-macro-parentheses] "),
                        done.stdout)

    def test_a_clean_tree_passes(self):
        with scratch() as folder:
            done = Tree(folder, [CLEAN]).check()
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(done.stdout, "clang-tidy: no findings in 1 translation units "
                                      "(1 firmware, 0 host)\n")

    def test_what_would_go_unanalysed_or_cannot_be_read_is_refused_by_name(self):
        # (case, what to do to a clean tree, what the refusal must say)
        cases = [
            ("a source no command compiles", lambda t: t.write("Platform/Orphan/Orphan.cpp", ""),
             "check-tidy: Platform/Orphan/Orphan.cpp: compiled by no command of "),
            ("no firmware database",
             lambda t: os.remove(os.path.join(t.build, "efi_compile_commands.json")),
             "efi_compile_commands.json: missing: configure the build first"),
            ("a database cut short",
             lambda t: overwrite(os.path.join(t.build, "compile_commands.json"), "[\n{\n"),
             "compile_commands.json:3: expected a JSON compilation database"),
        ]
        for case, spoil, expected in cases:
            with self.subTest(case), scratch() as folder:
                tree = Tree(folder, [CLEAN])
                spoil(tree)
                done = tree.check()
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                self.assertIn(expected, done.stderr)
                self.assertEqual(done.stdout, "", "clang-tidy ran all the same")


if __name__ == "__main__":
    unittest.main()

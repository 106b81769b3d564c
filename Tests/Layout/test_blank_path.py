# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The document tools run from a clone whose path has a blank and a letter beyond ASCII: each
from a copy of what it needs in such a folder of the build tree, with a build folder named so
too. doc-blocks checks the documents (and rewrites nothing), include-graph draws a small tree
from ninja's log and a firmware object's depfile, manpage.py and test-tiers.py print what they
print from the tree itself."""
import os
import shutil
import subprocess
import sys
import unittest

from test_layout import DOCUMENTS
from testkit import BUILD_DIR, DRIVER_VERSION, SOURCE_DIR, read, scratch

AWKWARD = "a clone é "  # the prefix of every folder made here


def copy(relative, into):
    source, target = os.path.join(SOURCE_DIR, relative), os.path.join(into, relative)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if os.path.isdir(source):
        shutil.copytree(source, target, ignore=shutil.ignore_patterns("__pycache__"))
    else:
        shutil.copy(source, target)
    return target


def python(*args, cwd=None):
    return subprocess.run([sys.executable, "-B", *args], capture_output=True, text=True,
                          cwd=cwd, timeout=120)


def link(into, name):
    os.makedirs(into, exist_ok=True)
    os.symlink(os.path.join(BUILD_DIR, name), os.path.join(into, name))


class BlankPath(unittest.TestCase):
    def setUp(self):
        folder = scratch(AWKWARD)
        self.addCleanup(folder.cleanup)
        self.root = os.path.join(folder.name, "tree é x")
        self.assertIn(" ", self.root)

    def test_doc_blocks_checks_the_documents_and_rewrites_nothing(self):
        for part in (*DOCUMENTS, "scripts", "CMakePresets.json", "Tools/FfsPack", "Board/Boot"):
            copy(part, self.root)
        build = os.path.join(self.root, "build é")
        # Whatever the documents' commands read from the build.
        for made in os.listdir(BUILD_DIR):
            link(build, made)
        tool = os.path.join(self.root, "scripts", "doc-blocks.py")
        done = python(tool, "--build", build, "--check", *DOCUMENTS)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        before = {d: read(os.path.join(self.root, d)) for d in DOCUMENTS}
        done = python(tool, "--build", build, "--write", *DOCUMENTS)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertEqual({d: read(os.path.join(self.root, d)) for d in DOCUMENTS}, before)

    def test_include_graph_reads_ninjas_log_and_a_depfile_of_blank_paths(self):
        for name in ("include-graph.py", "pyimports.py"):
            copy(os.path.join("scripts", name), self.root)
        files = {"Include/Thing.h": "#pragma once\n",
                 "Driver/Main.cpp": '#include "Thing.h"\nint main() { return 0; }\n',
                 "Board/Kit/Kit.cpp": '#include "Thing.h"\nint Kit() { return 0; }\n'}
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(self.root, name)), exist_ok=True)
            with open(os.path.join(self.root, name), "w", encoding="utf-8") as f:
                f.write(text)
        build = os.path.join(self.root, "build é")
        os.makedirs(build)

        def ninja_path(relative):
            return os.path.join(self.root, relative).replace("$", "$$").replace(" ", "$ ") \
                .replace(":", "$:")

        include = os.path.join(self.root, "Include")
        # The driver's object as ninja logs its headers (deps = gcc), the kit's as the firmware
        # images' objects keep theirs: a depfile beside the object, a blank escaped as `\ `.
        with open(os.path.join(build, "build.ninja"), "w", encoding="utf-8") as f:
            f.write(f"cc = clang++ -I '{include}'\n"
                    "rule logged\n  command = $cc -MD -MF $out.d -c $in -o $out\n"
                    "  deps = gcc\n  depfile = $out.d\n"
                    "rule kept\n  command = $cc -MD -MF $out.d -c $in -o $out\n"
                    f"build Main.o: logged {ninja_path('Driver/Main.cpp')}\n"
                    f"build Kit.obj: kept {ninja_path('Board/Kit/Kit.cpp')}\n")
        subprocess.run(["ninja", "-C", build], check=True, capture_output=True, timeout=120)
        tool = os.path.join(self.root, "scripts", "include-graph.py")
        done = python(tool, "--build", build, "--write")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        with open(os.path.join(self.root, "doc", "include-graph.dot"), encoding="utf-8") as f:
            edges = {line.strip() for line in f if "->" in line}
        self.assertEqual(edges, {'"Board/Kit" -> "Include";', '"Driver" -> "Include";'})
        done = python(tool, "--build", build, "--check")
        self.assertEqual((done.returncode, done.stderr), (0, ""))

    def test_manpage_and_test_tiers_print_what_they_print_from_the_tree(self):
        for part in ("BoardCheck/manpage.py", "BoardCheck/changelog.py",
                     "BoardCheck/board-check.1", "BoardCheck/debian/changelog",
                     "scripts/test-tiers.py", "CMakePresets.json"):
            copy(part, self.root)
        out = os.path.join(self.root, "out é", "board-check.1")
        os.makedirs(os.path.dirname(out))
        codes = shutil.copy(os.path.join(BUILD_DIR, "BoardCheck", "finding-codes.tsv"),
                            os.path.join(self.root, "codes é.tsv"))
        tool = os.path.join(self.root, "BoardCheck")
        done = python(os.path.join(tool, "manpage.py"), "--source",
                      os.path.join(tool, "board-check.1"), "--codes", codes, "--changelog",
                      os.path.join(tool, "debian", "changelog"), "--version",
                      DRIVER_VERSION, "-o", out)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertEqual(read(out), read(os.environ["BOARD_CHECK_MAN"]))
        here = python(os.path.join(SOURCE_DIR, "scripts", "test-tiers.py"))
        there = python(os.path.join(self.root, "scripts", "test-tiers.py"), cwd=tool)
        self.assertEqual((there.returncode, there.stderr), (0, ""))
        self.assertTrue(here.stdout.startswith("| preset |"), here.stdout)
        self.assertEqual(there.stdout, here.stdout)


if __name__ == "__main__":
    unittest.main()

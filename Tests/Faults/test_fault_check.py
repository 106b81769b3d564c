# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The planter's --check on a small list: records that apply pass, and each stranded record is
named by the list's file and line, with what went wrong."""
import os
import subprocess
import sys
import tempfile
import unittest

from testkit import BUILD_DIR, SOURCE_DIR

PLANTER = os.path.join(SOURCE_DIR, "scripts", "plant-faults.py")

# The file the records quote; the list names it by its path from the repository.
QUOTED = "  Found = Look();\n  return Found;\n}\n  return Found;\n}\n"
APPLIES = """\
# comment
@ applies
= QUOTED
- Found = Look();\\n  return
+ Found = 0;\\n  return
"""
STRANDED = """
@ text gone
= QUOTED
- Found = Look();
+ Found = 0;
- Look(1);
+ Look(2);

@ text twice
= QUOTED
- return Found;
+ return 0;

@ file gone
= QUOTED.gone
- x
+ y
"""


def check(text):
    with tempfile.TemporaryDirectory(dir=BUILD_DIR) as folder:
        quoted = os.path.join(folder, "Quoted.cpp")
        with open(quoted, "w", encoding="utf-8") as f:
            f.write(QUOTED)
        path = os.path.join(folder, "faults.list")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace("QUOTED", os.path.relpath(quoted, SOURCE_DIR)))
        run = subprocess.run([sys.executable, "-B", PLANTER, "--check", "--list", path],
                             capture_output=True, text=True)
        out = run.stdout.replace(path, "faults.list").replace(os.path.relpath(quoted, SOURCE_DIR),
                                                              "Quoted.cpp")
    return run.returncode, out.splitlines()


class FaultCheck(unittest.TestCase):
    def test_applying_list_passes(self):
        self.assertEqual(check(APPLIES), (0, ["1 faults, 0 stale edits"]))

    def test_stranded_records_are_named_by_line(self):
        self.assertEqual(check(APPLIES + STRANDED), (1, [
            "faults.list:11: Quoted.cpp: the text to replace occurs 0 times, not once "
            "(fault 'text gone')",
            "faults.list:16: Quoted.cpp: the text to replace occurs 2 times, not once "
            "(fault 'text twice')",
            "faults.list:21: Quoted.cpp.gone: no such file (fault 'file gone')",
            "4 faults, 3 stale edits",
        ]))


if __name__ == "__main__":
    unittest.main()

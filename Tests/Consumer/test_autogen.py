# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The DEC reader that makes the C consumer's GUID definitions: a line it cannot read stops it with
file:line and what was expected, and nothing is written."""
import os
import subprocess
import sys
import unittest

from testkit import scratch

AUTOGEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "autogen.py")
GOOD = ("gXProtocolGuid = { 0x6B588D7C, 0xC72E, 0x4A78, "
        "{ 0x88, 0x58, 0x77, 0xE1, 0xDA, 0x8F, 0xC7, 0xF7 } }")


class AutoGenTest(unittest.TestCase):
    def run_on(self, folder, protocols_lines):
        dec = os.path.join(folder, "X.dec")
        with open(dec, "w", encoding="utf-8") as f:
            f.write("[Defines]\n  PACKAGE_NAME = X\n\n[Protocols]\n"
                    + "".join(f"  {line}\n" for line in protocols_lines))
        out = os.path.join(folder, "AutoGen.c")
        run = subprocess.run([sys.executable, "-B", AUTOGEN, dec, out], capture_output=True,
                             text=True, timeout=60)
        return run, out

    def test_a_guid_it_cannot_read_is_named_by_line(self):
        cases = {  # what: (the [Protocols] lines, what the message must say)
            "seven bytes in Data4": ([GOOD.replace(", 0xF7 }", " }")], "X.dec:5: expected"),
            "a field too wide": ([GOOD, GOOD.replace("0xC72E", "0x1C72E")],
                                 "X.dec:6: a GUID field is wider"),
            "no entry at all": ([], "X.dec: expected a [Protocols] section"),
        }
        with scratch() as tmp:
            for what, (lines, message) in cases.items():
                with self.subTest(what):
                    run, out = self.run_on(tmp, lines)
                    self.assertEqual(run.returncode, 1)
                    self.assertIn(message, run.stderr)
                    self.assertFalse(os.path.exists(out))
            run, out = self.run_on(tmp, [GOOD + "  # a comment"])
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(out, encoding="utf-8") as f:
                self.assertIn("EFI_GUID gXProtocolGuid = { 0x6B588D7C, 0xC72E, 0x4A78, "
                              "{ 0x88, 0x58, 0x77, 0xE1, 0xDA, 0x8F, 0xC7, 0xF7 } };", f.read())


if __name__ == "__main__":
    unittest.main()

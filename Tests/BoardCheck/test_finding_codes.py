# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The one list of finding codes (board-check-codes, from FindingCodes.h) against everything that
names codes: the schema's four enums, the codes the sources raise and where they raise them, and
the man page, which must also pass mandoc's lint and name every option --help gives."""
import glob
import json
import os
import re
import subprocess
import unittest

from schemacodes import DEFINITIONS, missing_from_enum
from testkit import SOURCE_DIR, read

CODES = os.environ.get("BOARD_CHECK_CODES", "")
MAN_PAGE = os.environ.get("BOARD_CHECK_MAN", "")
BOARD_CHECK = os.environ.get("BOARD_CHECK", "")
TOOL = os.path.join(SOURCE_DIR, "BoardCheck")
SCHEMA = os.path.join(TOOL, "board-check.schema.json")
LIST = "BoardCheck/FindingCodes.h"
# The schema's finding kinds: (mode, kind) -> its definition under $defs.
SCHEMA_DEFS = DEFINITIONS
# A finding is raised as `X.Warnings.push_back({"code", ...` or `X.Notes.push_back(...`.
_RAISED = re.compile(r'\b(Warnings|Notes)\.push_back\(\s*\{\s*"([a-z0-9-]+)"')
_OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*")


def listed():
    """{code: (kind, mode)} from the list."""
    out = {}
    for line in read(CODES).decode().splitlines():
        code, kind, mode, _ = line.split("\t")
        out[code] = (kind, mode)
    return out


class FindingCodesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.codes = listed()

    def test_list_has_each_code_once_and_a_meaning_for_each(self):
        lines = read(CODES).decode().splitlines()
        self.assertEqual(len(lines), len(self.codes), "a code listed twice in " + LIST)
        self.assertTrue(all(line.split("\t")[3] for line in lines))

    def test_schema_enums_are_the_list(self):
        defs = json.loads(read(SCHEMA))["$defs"]
        for (mode, kind), name in SCHEMA_DEFS.items():
            enum = set(defs[name]["properties"]["code"]["enum"])
            wanted = {c for c, km in self.codes.items() if km == (kind, mode)}
            for code in sorted(wanted - enum):
                self.fail(missing_from_enum(code, mode, kind))
            for code in sorted(enum - wanted):
                self.fail(f"{code}: in the enum of $defs/{name} in "
                          f"BoardCheck/board-check.schema.json but not a {kind} ({mode} "
                          f"the flash) in {LIST}")

    def test_sources_raise_the_listed_codes_as_their_kind_and_mode(self):
        raised = {}
        for path in sorted(glob.glob(os.path.join(TOOL, "*.cpp"))):
            name = os.path.basename(path)
            mode = "after" if name.startswith("AfterFlash") else "before"
            for m in _RAISED.finditer(read(path).decode()):
                kind = "warning" if m[1] == "Warnings" else "note"
                raised.setdefault(m[2], set()).add((kind, mode, name))
        for code, places in sorted(raised.items()):
            if code not in self.codes:
                self.fail(f"{code}: raised in {sorted(places)}, not in {LIST}")
            for kind, mode, name in places:
                self.assertEqual((kind, mode), self.codes[code],
                                 f"{code}: raised as a {kind} in {name}; {LIST} says otherwise")
        unraised = sorted(set(self.codes) - set(raised))
        if unraised:
            self.fail(f"{', '.join(unraised)}: listed in {LIST}, raised nowhere in BoardCheck/*.cpp")

    def test_man_page_is_lint_clean_and_names_every_code_and_option(self):
        lint = subprocess.run(["mandoc", "-T", "lint", "-W", "style", MAN_PAGE],
                              capture_output=True, text=True)
        self.assertEqual((lint.returncode, lint.stdout + lint.stderr), (0, ""))
        text = subprocess.run(["mandoc", "-T", "utf8", MAN_PAGE], capture_output=True,
                              text=True, check=True, env={"LC_ALL": "C.UTF-8"}).stdout
        text = re.sub(".\b", "", text)  # overstrike bold and underline
        for code in self.codes:
            self.assertRegex(text, rf"(?m)^\s+{re.escape(code)}$")
        usage = subprocess.run([BOARD_CHECK, "--help"], capture_output=True, text=True).stdout
        usage = usage.split("\nwarnings (exit 1):\n")[0]
        self.assertEqual(set(_OPTION.findall(text)), set(_OPTION.findall(usage)))


if __name__ == "__main__":
    unittest.main()

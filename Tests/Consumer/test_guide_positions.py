# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The integrator's guide names each protocol member at the position the package's header puts
it: the table of protocols called (`N: \\`Member(...)\\``) and the sentences that give a member
its position or entry number, each against the header's table read cell by cell (every member
pointer-sized), with as many parameters as the header's call has. A difference names the guide's
file:line and the header's."""
import glob
import os
import re
import unittest

from testkit import SOURCE_DIR, scratch

PACKAGE = os.path.join(SOURCE_DIR, "BoardServicesPkg")
GUIDE = os.path.join(PACKAGE, "README.md")
HEADERS = os.path.join(PACKAGE, "Include", "Protocol")

_CALL = re.compile(r"\(EFIAPI \*(\w+)\)\((.*?)\);", re.S)
_STRUCT = re.compile(r"typedef struct \{\n(.*?)\n\} (\w+);", re.S)
_MEMBER = re.compile(r"^\s*(?:CONST\s+)?(\w+)\s+(\*?)(\w+)(?:\[(\d+)\])?;")
# `N: `Member(args)`` in the table; prose that gives a member its position or entry number.
_CELL = re.compile(r"(\d+): `(\w+)(?:\(([^)`]*)\))?`")
_PROSE = [re.compile(p, re.S) for p in (
    r"\*\*`(?P<name>\w+)(?:\((?P<args>[^)`]*)\))?`\*\* \((?:[^()]*?, )?position (?P<at>\d+)\)",
    r"at position (?P<at>\d+) of its table: `(?P<name>\w+)(?:\((?P<args>[^)`]*)\))?`",
    r"entry (?P<at>\d+) is\s+`(?P<name>\w+)(?:\((?P<args>[^)`]*)\))?`")]


class Malformed(Exception):
    pass


def line_of(text, at):
    return text.count("\n", 0, at) + 1


def read_header(path):
    """{table: {position: (member, its file:line, parameter count or None)}} of the header's
    protocol tables. A member neither a pointer nor a call is refused by file:line."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    name = os.path.relpath(path, SOURCE_DIR)
    calls = {}
    for m in _CALL.finditer(text):
        params = [p for p in m[2].split(",") if p.strip() and p.strip() != "VOID"]
        calls[m[1]] = len(params)
    tables = {}
    for m in _STRUCT.finditer(text):
        if not m[2].endswith("_PROTOCOL"):
            continue
        cells, at = {}, 0
        first = line_of(text, m.start(1))
        for offset, line in enumerate(m[1].split("\n")):
            where = f"{name}:{first + offset}"
            member = _MEMBER.match(line)
            if not member:
                raise Malformed(f"{where}: expected a member `TYPE [*]NAME[[N]];`, found "
                                f"{line.strip()!r}")
            type_name, pointer, field, count = member.groups()
            if not pointer and type_name not in calls:
                raise Malformed(f"{where}: expected a pointer-sized member (a pointer or a "
                                f"call), found {type_name} {field}")
            for _ in range(int(count or 1)):
                cells[at] = (field, where, None if pointer else calls[type_name])
                at += 1
        tables[m[2]] = cells
    return tables


def claims(path):
    """(guide file:line, header named or None, position, member, argument count or None) of each
    position the guide gives."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    name = os.path.relpath(path, SOURCE_DIR)
    found = []
    table = False  # inside a table whose last column is "position used"
    for number, line in enumerate(text.split("\n"), 1):
        table = line.startswith("|") and (table or line.endswith("| position used |"))
        if not table or not line.startswith("| ") or "position used" in line:
            continue
        header = re.search(r"`(Protocol/\w+\.h)`", line)
        cell = line.rsplit(" | ", 1)[-1]
        for m in _CELL.finditer(cell):
            found.append((f"{name}:{number}", header and header[1], int(m[1]), m[2],
                          None if m[3] is None else len(m[3].split(","))))
    for pattern in _PROSE:
        for m in pattern.finditer(text):
            args = m["args"]
            found.append((f"{name}:{line_of(text, m.start())}", None, int(m["at"]), m["name"],
                          None if args is None else len(args.split(","))))
    return found


def differences(guide, headers):
    """What the guide says that the headers do not, each naming both places."""
    tables = {}
    for path in headers:
        for table, cells in read_header(path).items():
            tables[os.path.basename(path), table] = cells
    out = []
    for where, header, at, member, args in claims(guide):
        mine = [(h, c) for (h, _), c in tables.items()
                if (header is None or h == os.path.basename(header)) and
                any(m == member for m, _, _ in c.values())]
        if not mine:
            out.append(f"{where}: {member} is in no table of "
                       f"{header or 'the package headers'}")
            continue
        for _, cells in mine:
            held = cells.get(at)
            if held is None or held[0] != member:
                place = [w for m, w, _ in cells.values() if m == member][0]
                out.append(f"{where}: the guide puts {member} at position {at}; {place} "
                           f"has it at {[p for p, c in cells.items() if c[0] == member][0]}")
            elif args is not None and held[2] is not None and args != held[2]:
                out.append(f"{where}: {member} with {args} arguments; {held[1]} takes "
                           f"{held[2]}")
    return out


class GuidePositions(unittest.TestCase):
    def test_every_position_the_guide_gives_is_the_headers(self):
        headers = sorted(glob.glob(os.path.join(HEADERS, "*.h")))
        found = claims(GUIDE)
        # The table of protocols called names every table the driver calls, and the prose the
        # entry it publishes: a guide whose positions the reader cannot find is not checked.
        named = {m for _, _, _, m, _ in found}
        self.assertLessEqual({"GetRegisterAddress", "HideItem", "DeleteStructure",
                              "ReadStructureByType", "GetOnboardLanAddresses"}, named, found)
        self.assertEqual(differences(GUIDE, headers), [])

    def test_a_moved_member_and_a_malformed_header_are_named_by_file_and_line(self):
        with scratch("guide-") as folder:
            header = os.path.join(folder, "Thing.h")
            guide = os.path.join(folder, "README.md")
            with open(header, "w") as f:
                f.write("typedef\nUINTN\n(EFIAPI *THING_GET)(\n  IN UINT8  A\n  );\n\n"
                        "typedef struct {\n  VOID  *Reserved[2];\n  THING_GET  Get;\n"
                        "} THING_PROTOCOL;\n")
            with open(guide, "w") as f:
                f.write("| protocol | C name, header | position used |\n| --- | --- | --- |\n"
                        "| thing | `gThingGuid`, `Protocol/Thing.h` | 3: `Get(A, B)` |\n")
            where = os.path.relpath(folder, SOURCE_DIR)
            self.assertEqual(differences(guide, [header]), [
                f"{where}/README.md:3: the guide puts Get at position 3; {where}/Thing.h:9 has "
                "it at 2"])
            with open(header, "a") as f:
                f.write("typedef struct {\n  UINT32  Word;\n} OTHER_PROTOCOL;\n")
            with self.assertRaisesRegex(Malformed, rf"^{re.escape(where)}/Thing.h:12: expected a "
                                        "pointer-sized member"):
                read_header(header)


if __name__ == "__main__":
    unittest.main()

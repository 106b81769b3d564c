# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""What a packed driver file must look like to the independent parser."""
from collections import namedtuple

Expected = namedtuple("Expected", "guid name depex")

SECTIONS = ["DXE dependency section", "PE32 image section", "UI section"]


def depex_lines(protocols):
    """The expression as the parser prints it, written out here from the opcode rules."""
    if not protocols:
        return ["TRUE", "END"]
    lines = []
    for i, g in enumerate(protocols):
        lines.append(f"PUSH {g.upper()}")
        if i:
            lines.append("AND")
    return lines + ["END"]


def _parsed_expression(info):
    lines = info.splitlines()
    if "Parsed expression:" not in lines:
        return None
    return [l.strip() for l in lines[lines.index("Parsed expression:") + 1:] if l.strip()]


def problems(extract, want):
    """Everything that differs from a sound driver file `want`; empty when all is well."""
    found = [f"parser: {c}" for c in extract.complaints] + extract.invalid_lines()
    files = extract.files(want.guid)
    if len(files) != 1:
        return found + [f"expected one file {want.guid}, found {len(files)}"]
    f = files[0]
    for key, value in [("Type", "07h"), ("Subtype", "DXE driver"), ("State", "F8h"),
                       ("Attributes", "40h"), ("Text", want.name)]:
        if f.field(key) != value:
            found.append(f"file {key} is {f.field(key)!r}, expected {value!r}")
    for key in ("Header checksum", "Data checksum"):
        if not (f.field(key) or "").endswith(", valid"):
            found.append(f"file {key}: {f.field(key)!r}")
    names = [c.name for c in f.children]
    if names != SECTIONS:
        return found + [f"sections {names}, expected {SECTIONS}"]
    depex, pe32, ui = f.children
    if _parsed_expression(depex.info) != depex_lines(want.depex):
        found.append(f"dependency expression {_parsed_expression(depex.info)}")
    if pe32.field("PE signature") != "00004550h":
        found.append("PE32 section holds no PE image")
    if ui.field("Text") != want.name:
        found.append(f"UI name {ui.field('Text')!r}")
    return found

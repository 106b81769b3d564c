#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Writes the C definitions of a DEC's protocol GUIDs, as an EDK2 build writes them into a
consumer's AutoGen.c from the DEC, so that the C consumer test locates the protocol by the GUID
the package declares.

  autogen.py PACKAGE.dec OUTPUT.c

A line of [Protocols] that is not `gNameGuid = { 0x..., 0x..., 0x..., { 0x.. x8 } }` stops it
with `file:line: what was expected`, and nothing is written.
"""
from __future__ import annotations

import os
import re
import sys

_HEX = r"\s*(0x[0-9A-Fa-f]+)\s*"
_ENTRY = re.compile(r"(g[A-Za-z0-9_]*Guid)\s*=\s*\{" + ",".join([_HEX] * 3) + r",\s*\{"
                    + ",".join([_HEX] * 8) + r"\}\s*\}")
_WIDTHS = [32, 16, 16] + [8] * 8


def protocols(path: str) -> list[tuple[str, list[int]]]:
    """(C name, the GUID's eleven fields) of each [Protocols] entry, in order."""
    found, section = [], None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("["):
                section = line
                continue
            if section != "[Protocols]":
                continue
            m = _ENTRY.fullmatch(line)
            if not m:
                raise ValueError(f"{path}:{n}: expected 'gNameGuid = {{ 0xDATA1, 0xDATA2, 0xDATA3, "
                                 f"{{ eight bytes }} }}', found {line!r}")
            fields = [int(v, 16) for v in m.groups()[1:]]
            if any(v >> w for v, w in zip(fields, _WIDTHS)):
                raise ValueError(f"{path}:{n}: a GUID field is wider than its type: {line!r}")
            found.append((m[1], fields))
    if not found:
        raise ValueError(f"{path}: expected a [Protocols] section with at least one entry")
    return found


def c_text(entries: list[tuple[str, list[int]]]) -> str:
    lines = ["// Made by Tests/Consumer/autogen.py from the package's DEC.", "#include <Uefi.h>",
             ""]
    for name, f in entries:
        data4 = ", ".join(f"0x{b:02X}" for b in f[3:])
        lines.append(f"GLOBAL_REMOVE_IF_UNREFERENCED EFI_GUID {name} = "
                     f"{{ 0x{f[0]:08X}, 0x{f[1]:04X}, 0x{f[2]:04X}, {{ {data4} }} }};")
    return "\n".join(lines + [""])


def main(argv: list[str]) -> int:
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        text = c_text(protocols(argv[1]))
    except (OSError, ValueError) as e:
        print(f"autogen: {e}", file=sys.stderr)
        return 1
    tmp = argv[2] + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""A package file in the form EDK2's checkers want it: text with CRLF line endings, no tab and no
trailing blank, and the sources with EDK2's file header (a header file `#pragma once` too). The
tree keeps LF; every text file a package ships goes through shipped() once, binaries as they are.
"""
from __future__ import annotations

import os
import textwrap

HOLDER = "BoardServicesDxe developers"
COPYRIGHT = f"Copyright (c) 2026 - 2027, {HOLDER}. All rights reserved.<BR>"
# Split so that the licence checkers do not take this line for the file's own.
LICENSE = "SPDX-" "License-Identifier: BSD-2-Clause-Patent"

# How each kind of file opens and closes its header comment, and what begins its lines in between.
HEADERS = {".h": ("/** @file", "**/", "  "), ".dec": ("## @file", "##", "#  "),
           ".inf": ("## @file", "##", "#  "), ".uni": ("// /** @file", "// **/", "// ")}
TEXT = frozenset(HEADERS) | {".md"}
BINARY = frozenset({".efi", ".depex"})


def header(kind: str, description: list[str]) -> list[str]:
    """EDK2's file header for a file of kind ('.inf', '.uni', ...): the description's lines
    (wrapped at 100 columns), the copyright and the licence."""
    opening, closing, prefix = HEADERS[kind]
    wrapped = [part for line in description
               for part in textwrap.wrap(line, 100 - len(prefix), break_on_hyphens=False) or [""]]
    body = [*wrapped, "", COPYRIGHT, "", LICENSE, ""]
    return [opening] + [(prefix + line).rstrip() or prefix.rstrip() for line in body] + [closing]


def _check_header(path: str, lines: list[str], kind: str) -> None:
    opening, closing, _ = HEADERS[kind]
    if not lines or lines[0] != opening:
        raise ValueError(f"{path}:1: expected EDK2's file header, opening with {opening!r}")
    end = next((n for n, line in enumerate(lines) if line == closing and n), None)
    if end is None:
        raise ValueError(f"{path}:1: the file header opened here is never closed with {closing!r}")
    for want in (COPYRIGHT, LICENSE):
        if not any(line.endswith(" " + want) for line in lines[1:end]):
            raise ValueError(f"{path}:{end + 1}: the file header ends without {want!r}")
    if kind == ".h" and "#pragma once" not in lines[end + 1:]:
        raise ValueError(f"{path}:{end + 2}: expected '#pragma once' after the file header")


def shipped(path: str, data: bytes) -> bytes:
    """data, the LF text of the package file at path, in its shipped form; a binary as it is.
    ValueError naming path:line for what EDK2's checkers would refuse."""
    kind = os.path.splitext(path)[1].lower()
    if kind in BINARY:
        return data
    if kind not in TEXT:
        raise ValueError(f"{path}: a package file must be text ({', '.join(sorted(TEXT))}) or "
                         f"binary ({', '.join(sorted(BINARY))})")
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        line = data[:e.start].count(b"\n") + 1
        raise ValueError(f"{path}:{line}: expected UTF-8 text") from None
    if not text.endswith("\n"):
        raise ValueError(f"{path}:{text.count(chr(10)) + 1}: expected a line ending at the end")
    lines = text[:-1].split("\n")
    for n, line in enumerate(lines, 1):
        for bad, what in (("\r", "a carriage return (the tree keeps LF)"), ("\t", "a tab")):
            if bad in line:
                raise ValueError(f"{path}:{n}: {what}")
        if line != line.rstrip(" "):
            raise ValueError(f"{path}:{n}: a blank at the end of the line")
    if kind in HEADERS:
        _check_header(path, lines, kind)
    return "".join(line + "\r\n" for line in lines).encode("utf-8")

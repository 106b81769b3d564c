#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The man page board-check(1), from its source and the finding codes.

  manpage.py --source board-check.1 --codes CODES --changelog debian/changelog
             --version V -o board-check.1

CODES is board-check-codes' output (FindingCodes.h, one code a line). Each `.\\" FINDINGS MODE
KIND` line of the source becomes the tagged list of those codes; @VERSION@ becomes V, which the
changelog's first entry must carry, and @DATE@ that entry's date, so the page, the package and
its changelog name one release.
"""
from __future__ import annotations

import argparse
import os
import re
import sys
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import changelog  # noqa: E402

_MARKER = re.compile(r'^\.\\" FINDINGS (before|after) (warning|note)$')


class BadInput(Exception):
    pass


def read_codes(path: str) -> list[tuple[str, str, str, str]]:
    codes = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 4 or fields[1] not in ("warning", "note") \
                    or fields[2] not in ("before", "after"):
                raise BadInput(f"{path}:{number}: expected code, warning|note, before|after, "
                               "meaning, tab-separated")
            codes.append(tuple(fields))
    return codes


def roff_lines(text: str) -> list[str]:
    """Text as roff input lines: a backslash shown as one, every dash of a dash-led word (an
    option) a minus a reader can type, and a line that would start with a control character
    (wherever the text wraps) kept as text."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w\\])-[\w-]*", lambda m: m[0].replace("-", "\\-"), text)
    # mandoc's style: input lines of at most 80 bytes, \& included.
    lines = textwrap.wrap(text, 78, break_on_hyphens=False, break_long_words=False)
    return ["\\&" + line if line.startswith((".", "'")) else line for line in lines]


def findings(codes, mode: str, kind: str) -> list[str]:
    out = []
    for code, k, m, meaning in codes:
        if (m, k) == (mode, kind):
            out += [".TP", f".B {code}"] + roff_lines(meaning + ".")
    return out


def build(source: str, codes, version: str, date: str) -> str:
    out = []
    with open(source, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if m := _MARKER.match(line):
                out += findings(codes, m[1], m[2])
            else:
                out.append(line.replace("@VERSION@", version).replace("@DATE@", date))
    return "\n".join(out) + "\n"


def main(argv: list[str] | None = None) -> None:
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    for name in ("--source", "--codes", "--changelog", "--version"):
        p.add_argument(name, required=True)
    p.add_argument("-o", "--output", required=True)
    args = p.parse_args(argv)
    try:
        date = changelog.checked(args.changelog, args.version)[2].strftime("%Y-%m-%d")
        text = build(args.source, read_codes(args.codes), args.version, date)
    except (BadInput, changelog.BadChangelog) as e:
        sys.exit(f"manpage.py: {e}")
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The first entry of board-check's Debian changelog (debian/changelog): the release the man
page and the package name, its maintainer and its time."""
from __future__ import annotations

import datetime
import email.utils
import re

# "board-check (1.0-1) unstable; urgency=medium" ... " -- NAME <MAIL>  DATE"
_ENTRY = re.compile(r"^board-check \(([^)]+)\) ")
_TRAILER = re.compile(r"^ -- (.+ <.+>)  (.+)$")


class BadChangelog(Exception):
    pass


def first_entry(path: str) -> tuple[str, str, datetime.datetime]:
    """(version, maintainer, time) of the first entry; BadChangelog names the line."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    m = _ENTRY.match(lines[0]) if lines else None
    if not m:
        raise BadChangelog(f"{path}:1: expected `board-check (VERSION-REVISION) DIST; ...`")
    for number, line in enumerate(lines[1:], 2):
        if _ENTRY.match(line):
            break
        if t := _TRAILER.match(line):
            try:
                return m[1], t[1], email.utils.parsedate_to_datetime(t[2])
            except (TypeError, ValueError):
                raise BadChangelog(f"{path}:{number}: expected an RFC 5322 date") from None
    raise BadChangelog(f"{path}: the first entry has no ` -- NAME <MAIL>  DATE` line")


def checked(path: str, version: str) -> tuple[str, str, datetime.datetime]:
    """first_entry(), which must be for VERSION (the module description's) and a revision."""
    entry = first_entry(path)
    if entry[0].rsplit("-", 1)[0] != version or "-" not in entry[0]:
        raise BadChangelog(f"{path}:1: entry for {entry[0]}, expected {version}-REVISION (the "
                           "module description's version): add an entry for it")
    return entry

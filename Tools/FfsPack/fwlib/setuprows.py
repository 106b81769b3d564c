# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The driver's setup rows (token, setup item), read from its table in Driver/SetupItemTable.h for
the integrator's text: the table is the one place they are written."""
from __future__ import annotations

import os
import re

_START = re.compile(r"^inline constexpr SetupItemRow SetupItemTable\[\] = \{$")
_ROW = re.compile(r"\{(\d+), (\d+)\},?")


def read(path: str) -> list[tuple[int, int]]:
    """The rows in table order; ValueError naming file:line at anything but rows in the table."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    starts = [n for n, line in enumerate(lines) if _START.match(line)]
    if len(starts) != 1:
        raise ValueError(f"{path}: expected one line 'inline constexpr SetupItemRow "
                         f"SetupItemTable[] = {{', found {len(starts)}")
    rows = []
    for n in range(starts[0] + 1, len(lines)):
        text = lines[n].strip()
        if text == "};":
            if not rows:
                raise ValueError(f"{path}:{n + 1}: the table holds no row")
            return rows
        rest = _ROW.sub("", text).strip()
        if rest or not text:
            raise ValueError(f"{path}:{n + 1}: expected rows '{{TOKEN, ITEM}},', found {text!r}")
        rows += [(int(t), int(i)) for t, i in _ROW.findall(text)]
    raise ValueError(f"{path}:{len(lines)}: the table has no closing '}};'")


def markdown(rows: list[tuple[int, int]]) -> str:
    """A table of token and item, in the order the driver hides them."""
    lines = ["| token | setup item (form `Setup`) |", "| --- | --- |"]
    return "\n".join(lines + [f"| {t} | {i} |" for t, i in rows])


_VARIANT = re.compile(r"^constexpr UINT16 (VariantSetItem|VariantClearItem) = (\d+);$", re.M)


def variant_items(setup_table: str) -> tuple[int, int]:
    """The items the variant flag picks (set, clear), from the driver's SetupItems.cpp beside its
    table; ValueError naming the file when either is not there once."""
    path = os.path.join(os.path.dirname(setup_table), "SetupItems.cpp")
    with open(path, encoding="utf-8") as f:
        found = _VARIANT.findall(f.read())
    items = dict(found)
    if len(found) != 2 or set(items) != {"VariantSetItem", "VariantClearItem"}:
        raise ValueError(f"{path}: expected one line 'constexpr UINT16 VariantSetItem = N;' and "
                         "one 'constexpr UINT16 VariantClearItem = N;'")
    return int(items["VariantSetItem"]), int(items["VariantClearItem"])

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The 8- and 16-bit sums that firmware headers and files carry."""
from __future__ import annotations


def sum8(data: bytes) -> int:
    return sum(data) & 0xFF


def complement8(data: bytes) -> int:
    """The byte that makes the 8-bit sum of data plus itself zero."""
    return (-sum(data)) & 0xFF


def sum16(data: bytes) -> int:
    if len(data) % 2:
        raise ValueError("16-bit sum over an odd length")
    return sum(int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)) & 0xFFFF


def complement16(data: bytes) -> int:
    return (-sum16(data)) & 0xFFFF

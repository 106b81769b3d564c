# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Dependency expressions: the driver starts once every listed protocol is installed."""
from __future__ import annotations

from . import guid

PUSH = 0x02
AND = 0x03
TRUE = 0x06
END = 0x08


def encode(protocols: list[str]) -> bytes:
    """PUSH each GUID and AND it with what came before; no GUIDs gives TRUE."""
    if not protocols:
        return bytes([TRUE, END])
    out = bytearray()
    for i, text in enumerate(protocols):
        out += bytes([PUSH]) + guid.to_bytes(text)
        if i:
            out.append(AND)
    out.append(END)
    return bytes(out)

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Dependency expressions: the driver starts once every listed protocol is installed."""
from __future__ import annotations

from . import guid

BEFORE = 0x00
AFTER = 0x01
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


def encode_before(file_guid: str) -> bytes:
    """Dispatched right before the file named, wherever either stands in the volume: the DXE core
    takes BEFORE only as the sole opcode."""
    return bytes([BEFORE]) + guid.to_bytes(file_guid) + bytes([END])


def encode_after(file_guid: str) -> bytes:
    """Dispatched right after the file named (the sole opcode, as BEFORE)."""
    return bytes([AFTER]) + guid.to_bytes(file_guid) + bytes([END])

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Firmware files: a 24-byte header (name, checksums, type, attributes, 3-byte size, state)."""
from __future__ import annotations

import struct
from collections import namedtuple

from . import guid
from .checksum import complement8, sum8

# Name GUID, header checksum, data checksum, type, attributes, size (3 bytes), state.
HEADER = struct.Struct("<16sBBBB3sB")
HEADER_SIZE = HEADER.size
MAX_SIZE = 0xFFFFFF  # larger files need the extended header, which we never write

DRIVER = 0x07
FV_IMAGE = 0x0B
PAD = 0xF0

ATTRIB_CHECKSUM = 0x40
UNCHECKED_DATA = 0xAA  # the data checksum byte of a file without ATTRIB_CHECKSUM
# Construction, header valid, data valid, in positive logic: the State of a loose file (EDK2's
# convention). A volume of erase polarity 1 holds the inverse, 0xF8.
STATE_VALID = 0x07

FfsFile = namedtuple("FfsFile", "offset guid type attributes size state")


def state_byte(erase_polarity: int) -> int:
    """The State of a sound file inside a volume of this erase polarity."""
    return STATE_VALID ^ (0xFF if erase_polarity else 0)


LOOSE_STATES = (state_byte(0), state_byte(1))  # 0x07, and 0xF8 as files were once shipped


def header_checksum(header: bytes) -> int:
    """Checksum of a header whose two checksum bytes and state count as zero."""
    h = bytearray(header[:HEADER_SIZE])
    h[16] = h[17] = h[23] = 0
    return complement8(h)


def data_checksum(attributes: int, body: bytes) -> int:
    return complement8(body) if attributes & ATTRIB_CHECKSUM else UNCHECKED_DATA


def build(name: str, kind: int, body: bytes, attributes: int = ATTRIB_CHECKSUM) -> bytes:
    """A complete loose file (State 0x07); name is GUID text, body its sections."""
    size = HEADER_SIZE + len(body)
    if size >= MAX_SIZE:
        raise ValueError(f"file of {size} bytes is too large")
    header = bytearray(HEADER.pack(guid.to_bytes(name), 0, data_checksum(attributes, body), kind,
                                   attributes, size.to_bytes(3, "little"), STATE_VALID))
    header[16] = header_checksum(header)
    return bytes(header) + bytes(body)


def parse(data: bytes, offset: int = 0, end: int | None = None) -> FfsFile:
    """Reads the header at offset; raises ValueError when the file would not fit before end."""
    end = len(data) if end is None else end
    if offset + HEADER_SIZE > min(end, len(data)):
        raise ValueError(f"truncated file header at {offset:#x}")
    name, _, _, kind, attributes, size3, state = HEADER.unpack_from(data, offset)
    size = int.from_bytes(size3, "little")
    if size < HEADER_SIZE or offset + size > end:
        raise ValueError(f"file at {offset:#x} has bad size {size:#x}")
    return FfsFile(offset, guid.to_text(name), kind, attributes, size, state)


def place(blob: bytes, erase_polarity: int) -> bytes:
    """The loose file blob as a volume of this erase polarity holds it: only State changes.
    A loose file's State must be 0x07 or 0xF8; ValueError names any other."""
    f = parse(blob)
    if f.state not in LOOSE_STATES:
        raise ValueError(f"file {f.guid}: state {f.state:#04x} is not a loose file's "
                         f"({STATE_VALID:#04x}, or {state_byte(1):#04x} as once shipped)")
    placed = bytearray(blob)
    placed[23] = state_byte(erase_polarity)
    return bytes(placed)


def problems(data: bytes, f: FfsFile, erase_polarity: int = 1) -> list[str]:
    """What is wrong with the checksums and state of a parsed file; empty when it is sound."""
    header = data[f.offset:f.offset + HEADER_SIZE]
    body = data[f.offset + HEADER_SIZE:f.offset + f.size]
    found = []
    if sum8(bytes(header[:16]) + bytes([header[16], 0]) + bytes(header[18:23])) != 0:
        found.append(f"file {f.guid}: bad header checksum")
    if header[17] != data_checksum(f.attributes, body):
        found.append(f"file {f.guid}: bad data checksum")
    if f.state != state_byte(erase_polarity):
        found.append(f"file {f.guid}: state {f.state:#04x} is not valid")
    return found


def reseal(data: bytearray, offset: int, size: int) -> None:
    """Sets the size of the file at offset in place and recomputes both its checksums."""
    if size >= MAX_SIZE:
        raise ValueError(f"file of {size} bytes is too large")
    data[offset + 20:offset + 23] = size.to_bytes(3, "little")
    body = data[offset + HEADER_SIZE:offset + size]
    data[offset + 17] = data_checksum(data[offset + 19], body)
    data[offset + 16] = header_checksum(data[offset:offset + HEADER_SIZE])

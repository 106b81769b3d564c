# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Sections: a 4-byte header (3-byte size including the header, type), 4-byte aligned in a file."""
from __future__ import annotations

import struct
from collections import namedtuple
from typing import Iterable, Iterator

from . import guid

GUID_DEFINED = 0x02
PE32 = 0x10
DXE_DEPEX = 0x13
USER_INTERFACE = 0x15
FV_IMAGE = 0x17
RAW = 0x19

HEADER = struct.Struct("<3sB")  # size (3 bytes, header included), type
HEADER_SIZE = HEADER.size
# After a GUID-defined section's header: the GUID, where the data starts, attributes.
GUID_DEFINED_HEADER = struct.Struct("<16sHH")
MAX_SIZE = 0xFFFFFF  # all ones marks the extended size field, which we never write

Section = namedtuple("Section", "offset type size header_size")


def align(value: int, alignment: int) -> int:
    return (value + alignment - 1) // alignment * alignment


def build(kind: int, body: bytes) -> bytes:
    size = HEADER_SIZE + len(body)
    if size >= MAX_SIZE:
        raise ValueError(f"section of {size} bytes is too large")
    return HEADER.pack(size.to_bytes(3, "little"), kind) + bytes(body)


def join(sections: Iterable[bytes]) -> bytes:
    """Concatenates sections, each starting 4-byte aligned; the gaps are zero."""
    out = bytearray()
    for s in sections:
        out += bytes(align(len(out), 4) - len(out))
        out += s
    return bytes(out)


def user_interface(name: str) -> bytes:
    return build(USER_INTERFACE, (name + "\0").encode("utf-16-le"))


def iter_sections(data: bytes, start: int = 0, end: int | None = None) -> Iterator[Section]:
    """Walks the sections of data[start:end]; raises ValueError on a size that leaves the area."""
    end = len(data) if end is None else end
    pos = align(start, 4)
    while pos < end:
        if end - pos < HEADER_SIZE:
            raise ValueError(f"truncated section header at {pos:#x}")
        size = int.from_bytes(data[pos:pos + 3], "little")
        header = HEADER_SIZE
        if size == MAX_SIZE:
            size = int.from_bytes(data[pos + 4:pos + 8], "little")
            header = 8
        if size < header or pos + size > end:
            raise ValueError(f"section at {pos:#x} has bad size {size:#x}")
        yield Section(pos, data[pos + 3], size, header)
        pos = align(pos + size, 4)


GuidDefined = namedtuple("GuidDefined", "guid data_offset attributes")


def guid_defined_header(data: bytes, sec: Section) -> GuidDefined:
    """Reads the GUID, data offset and attributes that follow a GUID-defined section's header."""
    base = sec.offset + sec.header_size
    if sec.type != GUID_DEFINED or sec.size < sec.header_size + GUID_DEFINED_HEADER.size:
        raise ValueError(f"section at {sec.offset:#x} is not GUID-defined")
    name, data_offset, attributes = GUID_DEFINED_HEADER.unpack_from(data, base)
    if not sec.header_size + GUID_DEFINED_HEADER.size <= data_offset <= sec.size:
        raise ValueError(f"GUID-defined section at {sec.offset:#x} has bad data offset")
    return GuidDefined(guid.to_text(name), data_offset, attributes)


def build_guid_defined(guid_text: str, attributes: int, body: bytes) -> bytes:
    header = GUID_DEFINED_HEADER.pack(guid.to_bytes(guid_text),
                                      HEADER_SIZE + GUID_DEFINED_HEADER.size, attributes)
    return build(GUID_DEFINED, header + body)

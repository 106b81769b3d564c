"""Sections: a 4-byte header (3-byte size including the header, type), 4-byte aligned in a file."""
from collections import namedtuple

from . import guid

GUID_DEFINED = 0x02
PE32 = 0x10
DXE_DEPEX = 0x13
USER_INTERFACE = 0x15
FV_IMAGE = 0x17
RAW = 0x19

HEADER_SIZE = 4
MAX_SIZE = 0xFFFFFF  # all ones marks the extended size field, which we never write

Section = namedtuple("Section", "offset type size header_size")


def align(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def build(kind, body):
    size = HEADER_SIZE + len(body)
    if size >= MAX_SIZE:
        raise ValueError(f"section of {size} bytes is too large")
    return size.to_bytes(3, "little") + bytes([kind]) + bytes(body)


def join(sections):
    """Concatenates sections, each starting 4-byte aligned; the gaps are zero."""
    out = bytearray()
    for s in sections:
        out += bytes(align(len(out), 4) - len(out))
        out += s
    return bytes(out)


def user_interface(name):
    return build(USER_INTERFACE, (name + "\0").encode("utf-16-le"))


def iter_sections(data, start=0, end=None):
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


def guid_defined_header(data, sec):
    """Reads the GUID, data offset and attributes that follow a GUID-defined section's header."""
    base = sec.offset + sec.header_size
    if sec.type != GUID_DEFINED or sec.size < sec.header_size + 20:
        raise ValueError(f"section at {sec.offset:#x} is not GUID-defined")
    data_offset = int.from_bytes(data[base + 16:base + 18], "little")
    attributes = int.from_bytes(data[base + 18:base + 20], "little")
    if not sec.header_size + 20 <= data_offset <= sec.size:
        raise ValueError(f"GUID-defined section at {sec.offset:#x} has bad data offset")
    return GuidDefined(guid.to_text(data[base:base + 16]), data_offset, attributes)


def build_guid_defined(guid_text, attributes, body):
    header = guid.to_bytes(guid_text) + (HEADER_SIZE + 20).to_bytes(2, "little")
    return build(GUID_DEFINED, header + attributes.to_bytes(2, "little") + body)

"""Firmware files: a 24-byte header (name, checksums, type, attributes, 3-byte size, state)."""
from collections import namedtuple

from . import guid
from .checksum import complement8, sum8

HEADER_SIZE = 24
MAX_SIZE = 0xFFFFFF  # larger files need the extended header, which we never write

DRIVER = 0x07
FV_IMAGE = 0x0B
PAD = 0xF0

ATTRIB_CHECKSUM = 0x40
UNCHECKED_DATA = 0xAA  # the data checksum byte of a file without ATTRIB_CHECKSUM
STATE_VALID = 0x07  # construction, header valid, data valid

FfsFile = namedtuple("FfsFile", "offset guid type attributes size state")


def state_byte(erase_polarity):
    return STATE_VALID ^ (0xFF if erase_polarity else 0)


def header_checksum(header):
    """Checksum of a header whose two checksum bytes and state count as zero."""
    h = bytearray(header[:HEADER_SIZE])
    h[16] = h[17] = h[23] = 0
    return complement8(h)


def data_checksum(attributes, body):
    return complement8(body) if attributes & ATTRIB_CHECKSUM else UNCHECKED_DATA


def build(name, kind, body, attributes=ATTRIB_CHECKSUM, erase_polarity=1):
    """A complete file; name is GUID text, body its sections."""
    size = HEADER_SIZE + len(body)
    if size >= MAX_SIZE:
        raise ValueError(f"file of {size} bytes is too large")
    header = bytearray(guid.to_bytes(name) + bytes([0, 0, kind, attributes]))
    header += size.to_bytes(3, "little") + bytes([state_byte(erase_polarity)])
    header[17] = data_checksum(attributes, body)
    header[16] = header_checksum(header)
    return bytes(header) + bytes(body)


def parse(data, offset=0, end=None):
    """Reads the header at offset; raises ValueError when the file would not fit before end."""
    end = len(data) if end is None else end
    h = data[offset:offset + HEADER_SIZE]
    if len(h) < HEADER_SIZE or offset + HEADER_SIZE > end:
        raise ValueError(f"truncated file header at {offset:#x}")
    size = int.from_bytes(h[20:23], "little")
    if size < HEADER_SIZE or offset + size > end:
        raise ValueError(f"file at {offset:#x} has bad size {size:#x}")
    return FfsFile(offset, guid.to_text(h[:16]), h[18], h[19], size, h[23])


def problems(data, f, erase_polarity=1):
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


def reseal(data, offset, size):
    """Sets the size of the file at offset in place and recomputes both its checksums."""
    if size >= MAX_SIZE:
        raise ValueError(f"file of {size} bytes is too large")
    data[offset + 20:offset + 23] = size.to_bytes(3, "little")
    body = data[offset + HEADER_SIZE:offset + size]
    data[offset + 17] = data_checksum(data[offset + 19], body)
    data[offset + 16] = header_checksum(data[offset:offset + HEADER_SIZE])

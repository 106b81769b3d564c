"""Firmware volumes: header, block map, files 8-byte aligned, erased bytes as free space."""
from collections import namedtuple

from . import ffsfile, guid
from .checksum import complement16, sum16
from .sections import align

SIGNATURE = b"_FVH"
BASE_HEADER_SIZE = 0x38
ERASE_POLARITY = 0x800
# Read capable, enabled and on; sticky write; memory mapped; erase polarity 1; 8-byte alignment.
ATTRIBUTES = 0x00030E07
REVISION = 2
FILE_SYSTEMS = (guid.FFS2_FILE_SYSTEM, guid.FFS3_FILE_SYSTEM)

Volume = namedtuple("Volume", "offset length attributes header_length erase_polarity files_start")


def build(files, block_size=0x1000, length=None):
    """A volume holding the given loose files, erase polarity 1, padded to whole blocks or to
    length. Each file's State is set for the volume; ValueError for a file that is not sound."""
    files = [ffsfile.place(f, 1) for f in files]
    header_length = BASE_HEADER_SIZE + 16  # one block-map run and the terminating zero entry
    body = bytearray()
    for f in files:
        pos = align(header_length + len(body), 8) - header_length
        body += b"\xff" * (pos - len(body)) + f
    used = align(header_length + len(body), block_size)
    length = used if length is None else length
    if length < used or length % block_size:
        raise ValueError(f"volume of {length:#x} bytes cannot hold {used:#x} in whole blocks")
    header = bytearray(16) + guid.to_bytes(guid.FFS2_FILE_SYSTEM) + length.to_bytes(8, "little")
    header += SIGNATURE + ATTRIBUTES.to_bytes(4, "little") + header_length.to_bytes(2, "little")
    header += bytes(2) + bytes(2) + bytes([0, REVISION])
    header += (length // block_size).to_bytes(4, "little") + block_size.to_bytes(4, "little")
    header += bytes(8)
    header[0x32:0x34] = complement16(header).to_bytes(2, "little")
    return bytes(header + body + b"\xff" * (length - header_length - len(body)))


def parse(data, offset=0):
    """Reads and checks the volume header at offset; raises ValueError when it is not sound."""
    h = data[offset:offset + BASE_HEADER_SIZE]
    if len(h) < BASE_HEADER_SIZE or h[0x28:0x2C] != SIGNATURE:
        raise ValueError(f"no volume signature at {offset:#x}")
    if guid.to_text(h[0x10:0x20]) not in FILE_SYSTEMS:
        raise ValueError(f"volume at {offset:#x} has a file system we do not read")
    length = int.from_bytes(h[0x20:0x28], "little")
    attributes = int.from_bytes(h[0x2C:0x30], "little")
    header_length = int.from_bytes(h[0x30:0x32], "little")
    if header_length < BASE_HEADER_SIZE + 8 or header_length % 2 or length < header_length:
        raise ValueError(f"volume at {offset:#x} has bad header or volume length")
    if offset + length > len(data):
        raise ValueError(f"volume at {offset:#x} runs past its container")
    if sum16(data[offset:offset + header_length]) != 0:
        raise ValueError(f"volume at {offset:#x} has a bad header checksum")
    files_start = header_length
    ext_offset = int.from_bytes(h[0x34:0x36], "little")
    # The extended header normally sits inside a pad file that opens the volume; when it
    # stands bare, the files begin after it.
    if ext_offset and data[offset + align(header_length, 8) + 18] != ffsfile.PAD:
        ext_size = int.from_bytes(data[offset + ext_offset + 16:offset + ext_offset + 20], "little")
        files_start = ext_offset + ext_size
    return Volume(offset, length, attributes, header_length,
                  1 if attributes & ERASE_POLARITY else 0, align(files_start, 8))


def iter_files(data, vol):
    """Walks the files up to the free space; raises ValueError on a file that leaves the volume."""
    end = vol.offset + vol.length
    erased = 0xFF if vol.erase_polarity else 0x00
    pos = vol.offset + vol.files_start
    while pos + ffsfile.HEADER_SIZE <= end:
        if all(b == erased for b in data[pos:pos + ffsfile.HEADER_SIZE]):
            return
        f = ffsfile.parse(data, pos, end)
        yield f
        pos = align(pos + f.size, 8)


def free_space(data, vol):
    """Offset of the first free byte after the last file, and whether all after it is erased."""
    end = vol.offset + vol.length
    start = vol.offset + vol.files_start
    for f in iter_files(data, vol):
        start = align(f.offset + f.size, 8)
    start = min(start, end)
    erased = b"\xff" if vol.erase_polarity else b"\x00"
    return start, data[start:end] == erased * (end - start)

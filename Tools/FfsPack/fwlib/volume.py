# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Firmware volumes: header, block map, files 8-byte aligned, erased bytes as free space."""
from __future__ import annotations

import struct
from collections import namedtuple
from typing import Iterable, Iterator

from . import ffsfile, guid
from .checksum import complement16, sum16
from .sections import align

SIGNATURE = b"_FVH"
# Zero vector, file-system GUID, length, signature, attributes, header length, checksum,
# extended-header offset, reserved, revision; the block map follows.
HEADER = struct.Struct("<16s16sQ4sIHHHBB")
BASE_HEADER_SIZE = HEADER.size
BLOCK_MAP_ENTRY = struct.Struct("<II")  # block count, block size; a zero entry ends the map
CHECKSUM_OFFSET = 0x32
ERASE_POLARITY = 0x800
# Read capable, enabled and on; sticky write; memory mapped; erase polarity 1; 8-byte alignment.
ATTRIBUTES = 0x00030E07
REVISION = 2
FILE_SYSTEMS = (guid.FFS2_FILE_SYSTEM, guid.FFS3_FILE_SYSTEM)

Volume = namedtuple("Volume", "offset length attributes header_length erase_polarity files_start")


def build(files: Iterable[bytes], block_size: int = 0x1000, length: int | None = None) -> bytes:
    """A volume holding the given loose files, erase polarity 1, padded to whole blocks or to
    length. Each file's State is set for the volume; ValueError for a file that is not sound."""
    files = [ffsfile.place(f, 1) for f in files]
    header_length = BASE_HEADER_SIZE + 2 * BLOCK_MAP_ENTRY.size  # one run, then the zero entry
    body = bytearray()
    for f in files:
        pos = align(header_length + len(body), 8) - header_length
        body += b"\xff" * (pos - len(body)) + f
    used = align(header_length + len(body), block_size)
    length = used if length is None else length
    if length < used or length % block_size:
        raise ValueError(f"volume of {length:#x} bytes cannot hold {used:#x} in whole blocks")
    header = bytearray(HEADER.pack(bytes(16), guid.to_bytes(guid.FFS2_FILE_SYSTEM), length,
                                   SIGNATURE, ATTRIBUTES, header_length, 0, 0, 0, REVISION))
    header += BLOCK_MAP_ENTRY.pack(length // block_size, block_size) + BLOCK_MAP_ENTRY.pack(0, 0)
    header[CHECKSUM_OFFSET:CHECKSUM_OFFSET + 2] = complement16(header).to_bytes(2, "little")
    return bytes(header + body + b"\xff" * (length - header_length - len(body)))


def parse(data: bytes, offset: int = 0) -> Volume:
    """Reads and checks the volume header at offset; raises ValueError when it is not sound."""
    if offset + BASE_HEADER_SIZE > len(data):
        raise ValueError(f"no volume signature at {offset:#x}")
    (_, file_system, length, signature, attributes, header_length, _, ext_offset, _,
     _) = HEADER.unpack_from(data, offset)
    if signature != SIGNATURE:
        raise ValueError(f"no volume signature at {offset:#x}")
    if guid.to_text(file_system) not in FILE_SYSTEMS:
        raise ValueError(f"volume at {offset:#x} has a file system we do not read")
    if header_length < BASE_HEADER_SIZE + 8 or header_length % 2 or length < header_length:
        raise ValueError(f"volume at {offset:#x} has bad header or volume length")
    if offset + length > len(data):
        raise ValueError(f"volume at {offset:#x} runs past its container")
    if sum16(data[offset:offset + header_length]) != 0:
        raise ValueError(f"volume at {offset:#x} has a bad header checksum")
    files_start = header_length
    # The extended header normally sits inside a pad file that opens the volume; when it
    # stands bare, the files begin after it.
    if ext_offset and data[offset + align(header_length, 8) + 18] != ffsfile.PAD:
        ext_size = int.from_bytes(data[offset + ext_offset + 16:offset + ext_offset + 20], "little")
        files_start = ext_offset + ext_size
    return Volume(offset, length, attributes, header_length,
                  1 if attributes & ERASE_POLARITY else 0, align(files_start, 8))


def iter_files(data: bytes, vol: Volume) -> Iterator[ffsfile.FfsFile]:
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


def free_space(data: bytes, vol: Volume) -> tuple[int, bool]:
    """Offset of the first free byte after the last file, and whether all after it is erased."""
    end = vol.offset + vol.length
    start = vol.offset + vol.files_start
    for f in iter_files(data, vol):
        start = align(f.offset + f.size, 8)
    start = min(start, end)
    erased = b"\xff" if vol.erase_polarity else b"\x00"
    return start, data[start:end] == erased * (end - start)

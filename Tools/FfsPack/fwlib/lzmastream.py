# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""LZMA streams in the 13-byte-header "alone" format: properties, dictionary size, data size."""
from __future__ import annotations

import lzma
import struct
from collections import namedtuple

HEADER = struct.Struct("<BIQ")  # properties (lc, lp, pb), dictionary size, data size
HEADER_SIZE = HEADER.size
UNKNOWN_SIZE = 0xFFFFFFFFFFFFFFFF

Settings = namedtuple("Settings", "lc lp pb dict_size size")


def settings(stream: bytes) -> Settings:
    if len(stream) < HEADER_SIZE or stream[0] >= 9 * 5 * 5:
        raise ValueError("not an LZMA stream")
    props, dict_size, size = HEADER.unpack_from(stream)
    return Settings(props % 9, props // 9 % 5, props // 45, dict_size, size)


def decompress(stream: bytes) -> bytes:
    """The data, checked against the size the header states, which must be known."""
    size = settings(stream).size
    if size == UNKNOWN_SIZE:
        raise ValueError("LZMA stream does not state its size")
    try:
        data = lzma.decompress(bytes(stream), format=lzma.FORMAT_ALONE)
    except lzma.LZMAError as e:
        raise ValueError(f"LZMA stream does not decode: {e}") from e
    if len(data) != size:
        raise ValueError(f"LZMA stream holds {len(data):#x} bytes, its header says {size:#x}")
    return data


def compress(data: bytes, like: bytes) -> bytes:
    """Compresses with the settings of the stream `like`, stating the real size in the header.

    The library writes the size as unknown; firmware decoders that size their output buffer from
    the header then get nothing, so the field is always rewritten.
    """
    s = settings(like)
    filters = [{"id": lzma.FILTER_LZMA1, "preset": 9, "dict_size": s.dict_size,
                "lc": s.lc, "lp": s.lp, "pb": s.pb}]
    out = bytearray(lzma.compress(bytes(data), format=lzma.FORMAT_ALONE, filters=filters))
    out[:HEADER_SIZE] = HEADER.pack(out[0], s.dict_size, len(data))
    return bytes(out)

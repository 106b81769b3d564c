# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Adds firmware files to the free space of the compressed DXE volume, moving nothing else."""
from __future__ import annotations

from collections import namedtuple

from . import ffsfile, lzmastream, volume
from .layout import LayoutError, locate
from .sections import align

Measures = namedtuple("Measures", "stream_before stream_after dxe_free_before dxe_free_after "
                                  "outer_free_before outer_free_after")


class PatchError(Exception):
    pass


def _place_input(blob, erase_polarity):
    """The loose file as the DXE volume will hold it, and its parsed header."""
    try:
        f = ffsfile.parse(blob)
        placed = ffsfile.place(blob, erase_polarity)
    except ValueError as e:
        raise PatchError(f"input is not a firmware file: {e}") from e
    if f.size != len(blob):
        raise PatchError(f"file {f.guid} states {f.size:#x} bytes but holds {len(blob):#x}")
    bad = ffsfile.problems(placed, f._replace(state=placed[23]), erase_polarity)
    if bad:
        raise PatchError("; ".join(bad))
    return f, placed


def _outer_free(image, lay, file_size):
    return lay.volume.offset + lay.volume.length - align(lay.file.offset + file_size, 8)


def add_files(image: bytes, blobs: list[bytes]) -> tuple[bytes, Measures]:
    """Returns the patched image and its measures; raises PatchError when anything does not fit."""
    try:
        lay = locate(image)
    except LayoutError as e:
        raise PatchError(f"cannot read the image: {e}") from e
    outer_end = lay.volume.offset + lay.volume.length
    outer_free, outer_erased = volume.free_space(image, lay.volume)
    if not outer_erased or outer_free != align(lay.file.offset + lay.file.size, 8):
        raise PatchError("the compressed file is not the last thing in its volume")
    inner = bytearray(lay.inner)
    dxe_end = lay.dxe.offset + lay.dxe.length
    pos, erased = volume.free_space(inner, lay.dxe)
    if not erased:
        raise PatchError("the DXE volume's free space is not erased")
    free_before = dxe_end - pos
    names = {f.guid for f in volume.iter_files(inner, lay.dxe)}
    for blob in blobs:
        f, blob = _place_input(blob, lay.dxe.erase_polarity)
        if f.guid in names:
            raise PatchError(f"file {f.guid} is already in the DXE volume")
        names.add(f.guid)
        pos = align(pos, 8)
        if pos + len(blob) > dxe_end:
            raise PatchError(f"file {f.guid} ({len(blob):#x} bytes) does not fit in the "
                             f"{max(dxe_end - pos, 0):#x} bytes left in the DXE volume")
        inner[pos:pos + len(blob)] = blob
        pos += len(blob)

    stream = lzmastream.compress(inner, like=lay.stream)
    section_size = lay.guided.data_offset + len(stream)
    file_size = lay.section.offset - lay.file.offset + section_size
    stream_at = lay.section.offset + lay.guided.data_offset
    if lay.file.offset + file_size > outer_end or file_size >= ffsfile.MAX_SIZE:
        raise PatchError(f"the recompressed stream ({len(stream):#x} bytes) does not fit in the "
                         f"{outer_end - stream_at:#x} bytes left in its volume")
    out = bytearray(image)
    out[lay.section.offset:lay.section.offset + 3] = section_size.to_bytes(3, "little")
    out[stream_at:stream_at + len(stream)] = stream
    end = lay.file.offset + file_size
    out[end:outer_end] = (b"\xff" if lay.volume.erase_polarity else b"\x00") * (outer_end - end)
    ffsfile.reseal(out, lay.file.offset, file_size)

    # Read the result back the way it was read in: what we wrote must be what decodes.
    if locate(out).inner != inner:
        raise PatchError("the patched image does not read back as written")
    return bytes(out), Measures(len(lay.stream), len(stream), free_before, dxe_end - align(pos, 8),
                                _outer_free(image, lay, lay.file.size), _outer_free(out, lay, file_size))

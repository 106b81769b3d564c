# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Finds, by parsing, the compressed volume of a flash image and the DXE volume inside it."""
from __future__ import annotations

from collections import namedtuple

from . import ffsfile, guid, lzmastream, sections, volume

Layout = namedtuple("Layout", [
    "volume",      # the outer volume holding the compressed file
    "file",        # the firmware-volume-image file
    "section",     # its GUID-defined LZMA section
    "guided",      # that section's GUID, data offset and attributes
    "stream",      # the compressed bytes
    "inner",       # the decompressed bytes
    "dxe_section", # the volume-image section, offsets into inner
    "dxe",         # the volume that holds drivers, offsets into inner
])


class LayoutError(Exception):
    pass


def _compressed_files(image):
    """Every volume-image file whose only section is LZMA-compressed, in volumes end to end."""
    found = []
    pos = 0
    while pos < len(image):
        vol = volume.parse(image, pos)
        for f in volume.iter_files(image, vol):
            if f.type != ffsfile.FV_IMAGE:
                continue
            secs = list(sections.iter_sections(image, f.offset + ffsfile.HEADER_SIZE,
                                               f.offset + f.size))
            if len(secs) == 1 and secs[0].type == sections.GUID_DEFINED:
                g = sections.guid_defined_header(image, secs[0])
                if g.guid == guid.LZMA_SECTION:
                    found.append((vol, f, secs[0], g))
        pos += vol.length
    return found


def _driver_volumes(inner):
    found = []
    for s in sections.iter_sections(inner):
        if s.type != sections.FV_IMAGE:
            continue
        vol = volume.parse(inner, s.offset + s.header_size)
        if any(f.type == ffsfile.DRIVER for f in volume.iter_files(inner, vol)):
            found.append((s, vol))
    return found


def locate(image: bytes) -> Layout:
    """The layout of image; raises LayoutError unless there is exactly one of each part."""
    try:
        found = _compressed_files(image)
        if len(found) != 1:
            raise LayoutError(f"expected one compressed volume image, found {len(found)}")
        vol, f, sec, g = found[0]
        if sec.offset + sec.size != f.offset + f.size:
            raise LayoutError("the compressed section does not end its file")
        stream = bytes(image[sec.offset + g.data_offset:sec.offset + sec.size])
        inner = lzmastream.decompress(stream)
        drivers = _driver_volumes(inner)
        if len(drivers) != 1:
            raise LayoutError(f"expected one volume of drivers, found {len(drivers)}")
    except ValueError as e:
        raise LayoutError(str(e)) from e
    return Layout(vol, f, sec, g, stream, inner, drivers[0][0], drivers[0][1])


def describe(lay: Layout) -> str:
    """The offsets found, one per line, for reports and for comparing with known layouts."""
    free, _ = volume.free_space(lay.inner, lay.dxe)
    count = sum(1 for _ in volume.iter_files(lay.inner, lay.dxe))
    s = lzmastream.settings(lay.stream)
    return "\n".join([
        f"volume {lay.volume.offset:#x} length {lay.volume.length:#x}",
        f"file {lay.file.offset:#x} size {lay.file.size:#x} attributes {lay.file.attributes:#04x}",
        f"section {lay.section.offset:#x} data offset {lay.guided.data_offset:#x}"
        f" attributes {lay.guided.attributes:#06x}",
        f"stream {lay.section.offset + lay.guided.data_offset:#x} size {len(lay.stream):#x}"
        f" lc {s.lc} lp {s.lp} pb {s.pb} dictionary {s.dict_size:#x} unpacked {s.size:#x}",
        f"dxe section {lay.dxe_section.offset:#x} volume {lay.dxe.offset:#x}"
        f" length {lay.dxe.length:#x} files {count} free {lay.dxe.offset + lay.dxe.length - free:#x}",
    ])

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""A flash image shaped like the board's, small enough to patch in a test.

One outer volume holds a volume-image file whose LZMA section unpacks to padding, a first volume
(no drivers) and a volume of drivers; a second outer volume follows, which must never change.
The stream is made with the lzma module directly, not with the code under test.
"""
import lzma

from fwlib import ffsfile, guid, sections, volume

LZMA_SETTINGS = {"id": lzma.FILTER_LZMA1, "dict_size": 1 << 20, "lc": 3, "lp": 0, "pb": 2}
RESIDENT = "3B5C6D7E-8F90-4A1B-9C2D-3E4F5A6B7C8D"


def driver_file(name_guid, image, name="Driver"):
    body = sections.join([sections.build(sections.DXE_DEPEX, bytes([0x06, 0x08])),
                          sections.build(sections.PE32, image), sections.user_interface(name)])
    return ffsfile.build(name_guid, ffsfile.DRIVER, body)


def lzma_alone(data):
    stream = bytearray(lzma.compress(data, format=lzma.FORMAT_ALONE, filters=[LZMA_SETTINGS]))
    stream[5:13] = len(data).to_bytes(8, "little")
    return bytes(stream)


def build(image, dxe_length=0x10000, outer_room=0x10000):
    """The image bytes; outer_room is the free space left after the compressed file."""
    first = volume.build([ffsfile.build("1A2B3C4D-5E6F-4081-92A3-B4C5D6E7F809", 0x01,
                                        sections.build(sections.RAW, b"first volume"))])
    dxe = volume.build([driver_file(RESIDENT, image, "Resident")], length=dxe_length)
    inner = sections.join([sections.build(sections.RAW, bytes(0x20)),
                           sections.build(sections.FV_IMAGE, first),
                           sections.build(sections.RAW, bytes(0x10)),
                           sections.build(sections.FV_IMAGE, dxe)])
    packed = sections.build_guid_defined(guid.LZMA_SECTION, 0x0001, lzma_alone(inner))
    outer_file = ffsfile.build("9E21FD93-9C72-4C15-8C4B-E77F1DB2D792", ffsfile.FV_IMAGE, packed,
                               attributes=0)
    used = len(volume.build([outer_file]))
    outer = volume.build([outer_file], length=used + outer_room)
    tail = volume.build([ffsfile.build("DF1CCEF6-F301-4A63-9661-FC6030DCC880", 0x01,
                                       sections.build(sections.RAW, b"never moves"))])
    return outer + tail, len(outer)

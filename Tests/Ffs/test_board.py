# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The emulated board's flash image: the stock code image plus our files, and nothing else."""
import lzma
import os
import unittest

from testkit import STOCK_CODE_FD as STOCK, built, read
from fwlib import ffsfile, layout, sections, volume
from uefiextract import extract
import edk2form

FFS_FILES = [p for p in os.environ.get("BOARD_FFS_FILES", "").split(os.pathsep) if p]


def first_difference(a, b, step=4096):
    i = 0
    while i < len(a) and a[i:i + step] == b[i:i + step]:
        i += step
    return next(j for j in range(i, i + step) if a[j] != b[j])


EFI_FV_FILETYPE_RAW = 0x01
EFI_FV_FILETYPE_FFS_PAD = 0xF0
EFI_SECTION_FIRMWARE_VOLUME_IMAGE = 0x17
PEI_RUNS_AT = 0x820000  # where OVMF's PEI volume sits in memory


def pe32_images(data, vol):
    """Where each PE32 section's image starts (raw and pad files hold no sections)."""
    for f in volume.iter_files(data, vol):
        if f.type in (EFI_FV_FILETYPE_RAW, EFI_FV_FILETYPE_FFS_PAD):
            continue
        for s in sections.iter_sections(data, f.offset + 24, f.offset + f.size):
            if s.type == edk2form.EFI_SECTION_PE32:
                yield s.offset + s.header_size


def image_base(data, at):
    """ImageBase from the optional header: 4 bytes at 28 in PE32 (the PEI images), 8 at 24 in
    PE32+."""
    pe = at + int.from_bytes(data[at + 0x3C:at + 0x40], "little")
    optional = pe + 24
    field = {b"\x0b\x01": (28, 4), b"\x0b\x02": (24, 8)}[data[optional:optional + 2]]
    start = optional + field[0]
    return int.from_bytes(data[start:start + field[1]], "little")


class BoardImageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stock = read(STOCK)
        cls.board = built("board.fd")
        cls.files = [read(p) for p in FFS_FILES]
        cls.stock_layout = layout.locate(cls.stock)

    def test_stock_image_is_laid_out_as_we_know_it(self):
        lay = self.stock_layout
        self.assertEqual(len(self.stock), 0x37C000)
        self.assertEqual((lay.volume.offset, lay.volume.length, lay.volume.erase_polarity),
                         (0, 0x348000, 1))
        self.assertEqual((lay.file.offset, lay.file.attributes), (0x78, 0x00))
        self.assertEqual((lay.section.offset, lay.guided.data_offset, lay.guided.attributes),
                         (0x90, 0x18, 0x0001))
        self.assertEqual(len(lay.inner), 0xCE0090)
        self.assertEqual((lay.dxe_section.offset, lay.dxe.offset, lay.dxe.length),
                         (0xE008C, 0xE0090, 0xC00000))
        self.assertEqual(sum(1 for _ in volume.iter_files(lay.inner, lay.dxe)), 112)

    def test_board_image_is_clean_and_holds_our_files(self):
        self.assertTrue(self.files, "no files listed for the board")
        self.assertEqual(len(self.board), len(self.stock))
        result = extract(self.board)
        self.assertEqual(result.complaints, [])
        self.assertEqual(result.invalid_lines(), [])
        for data in self.files:
            name = ffsfile.parse(data).guid
            found = result.files(name)
            self.assertEqual(len(found), 1, name)
            self.assertTrue(found[0].field("Data checksum").endswith(", valid"))

    def test_only_the_free_space_of_the_dxe_volume_changed(self):
        lay = self.stock_layout
        outer_end = lay.volume.offset + lay.volume.length
        self.assertEqual(self.board[:lay.file.offset], self.stock[:lay.file.offset])
        self.assertEqual(self.board[outer_end:], self.stock[outer_end:])
        # The file keeps its name, type, attributes and state; only its size may change.
        header = lambda image: image[lay.file.offset:lay.file.offset + 24]  # noqa: E731
        self.assertEqual(header(self.board)[:16] + header(self.board)[18:20] + header(self.board)[23:],
                         header(self.stock)[:16] + header(self.stock)[18:20] + header(self.stock)[23:])
        size = int.from_bytes(header(self.board)[20:23], "little")
        stream_at = lay.section.offset + lay.guided.data_offset
        stream = self.board[stream_at:lay.file.offset + size]
        self.assertEqual(int.from_bytes(stream[5:13], "little"), len(lay.inner))
        self.assertEqual(set(self.board[lay.file.offset + size:outer_end]), {0xFF})

        inner = lzma.decompress(stream, format=lzma.FORMAT_ALONE)
        self.assertEqual(len(inner), len(lay.inner))
        self.assertNotEqual(inner, lay.inner)
        first = first_difference(inner, lay.inner)
        last = len(inner) - 1 - first_difference(inner[::-1], lay.inner[::-1])
        self.assertEqual(set(lay.inner[first:last + 1]), {0xFF}, "something but free space changed")
        self.assertLess(last, lay.dxe.offset + lay.dxe.length)
        self.assertEqual(inner[first:first + len(self.files[0])], edk2form.in_volume(self.files[0]))

    def test_only_the_dxe_volume_is_left_unrebased(self):
        # The case the driver ships for: the DXE core loads and relocates every image of the DXE
        # volume (image base 0), while the PEI volume's images were rebased to where they run.
        lay = self.stock_layout
        pei = next(volume.parse(lay.inner, s.offset + s.header_size)
                   for s in sections.iter_sections(lay.inner)
                   if s.type == EFI_SECTION_FIRMWARE_VOLUME_IMAGE
                   and s.offset + s.header_size != lay.dxe.offset)
        for vol, count, base in [(lay.dxe, 110, lambda at: 0),
                                 (pei, 13, lambda at: PEI_RUNS_AT + at - pei.offset)]:
            bases = {at: image_base(lay.inner, at) for at in pe32_images(lay.inner, vol)}
            self.assertEqual(len(bases), count)
            self.assertEqual(bases, {at: base(at) for at in bases})


if __name__ == "__main__":
    unittest.main()

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Adding files to the compressed volume of drivers, on a small image of the same shape."""
import os
import random
import unittest

from testkit import DRIVER_GUID, PCD_PROTOCOL, built, ffspack, scratch
from fwlib import lzmastream, patch
import edk2form
import miniboard
from uefiextract import extract

ADDED = "4F5E6D7C-8B9A-4C0D-9E1F-203142536475"


class PatcherTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.efi = built("BoardServicesDxe.efi")
        cls.ffs = built("BoardServicesDxe.ffs")

    def test_added_files_are_found_and_nothing_else_moves(self):
        base, outer_length = miniboard.build(self.efi)
        second = miniboard.driver_file(ADDED, self.efi + b"odd", "Second")
        image, m = patch.add_files(base, [self.ffs, second])
        self.assertEqual(len(image), len(base))
        self.assertEqual(image[outer_length:], base[outer_length:])
        result = extract(image)
        self.assertEqual(result.complaints, [])
        self.assertEqual(result.invalid_lines(), [])
        # Both land beside the resident driver, in the volume that held it.
        resident = result.files(miniboard.RESIDENT)[0]
        for name in (DRIVER_GUID, ADDED):
            found = result.files(name)
            self.assertEqual(len(found), 1, name)
            dxe = next(i for i in result.root.walk() if found[0] in i.children)
            self.assertIn(resident, dxe.children)
        self.assertEqual(m.dxe_free_before - m.dxe_free_after,
                         len(self.ffs) + (-len(self.ffs) % 8) + len(second) + (-len(second) % 8))

    def test_loose_files_in_either_form_land_with_the_volume_state(self):
        edk2 = edk2form.driver_file(ADDED, "ByHand", [PCD_PROTOCOL], self.efi)
        shipped_before = edk2form.in_volume(self.ffs)  # State 0xF8, as .ffs files once shipped
        image, _ = patch.add_files(miniboard.build(self.efi)[0], [edk2, shipped_before])
        result = extract(image)
        self.assertEqual(result.complaints + result.invalid_lines(), [])
        for name in (ADDED, DRIVER_GUID):
            found = result.files(name)
            self.assertEqual(len(found), 1, name)
            self.assertEqual(found[0].field("State"), "F8h", name)
            self.assertTrue(found[0].field("Header checksum").endswith(", valid"), name)

    def test_refuses_what_cannot_go_in(self):
        noise = random.Random(7).randbytes(0x6000)  # does not compress
        bad_sum = bytearray(self.ffs)
        bad_sum[17] ^= 1
        bad_state = bytearray(self.ffs)
        bad_state[23] = 0xFE
        cases = {  # name: (image, files, expected message)
            "file larger than the free space": (
                miniboard.build(self.efi, dxe_length=0x2000)[0],
                [miniboard.driver_file(ADDED, noise)], "does not fit in the"),
            "stream outgrows its volume": (
                miniboard.build(self.efi, outer_room=0x1000)[0],
                [miniboard.driver_file(ADDED, noise)], "recompressed stream"),
            "file with a bad checksum": (
                miniboard.build(self.efi)[0], [bytes(bad_sum)], "bad data checksum"),
            "file with neither loose State": (
                miniboard.build(self.efi)[0], [bytes(bad_state)], "state 0xfe is not a loose"),
            "file already present": (
                miniboard.build(self.efi)[0], [self.ffs, self.ffs], "already in"),
            "truncated file": (miniboard.build(self.efi)[0], [self.ffs[:-4]], "bad size"),
            "image without a compressed volume": (
                miniboard.build(self.efi)[0][-0x1000:], [self.ffs], "cannot read"),
        }
        for name, (image, files, message) in cases.items():
            with self.subTest(name):
                with self.assertRaises(patch.PatchError) as caught:
                    patch.add_files(image, files)
                self.assertIn(message, str(caught.exception))

    def test_refusal_leaves_no_output(self):
        with scratch() as tmp:
            base = os.path.join(tmp, "base.fd")
            with open(base, "wb") as f:
                f.write(miniboard.build(self.efi, dxe_length=0x2000)[0])
            big = os.path.join(tmp, "big.ffs")
            with open(big, "wb") as f:
                f.write(miniboard.driver_file(ADDED, bytes(0x3000)))
            out = os.path.join(tmp, "board.fd")
            run = ffspack("board", "--base", base, "-o", out, big)
            self.assertEqual(run.returncode, 1)
            self.assertIn("does not fit", run.stderr)
            self.assertFalse(os.path.exists(out))

    def test_stream_states_its_real_size(self):
        # The library writes "size unknown", which the firmware's decoder turns into nothing.
        data = bytes(range(256)) * 64
        like = miniboard.lzma_alone(b"x")
        stream = lzmastream.compress(data, like)
        self.assertEqual(lzmastream.settings(stream).size, len(data))
        self.assertEqual(lzmastream.settings(stream)[:3], (3, 0, 2))
        self.assertEqual(lzmastream.decompress(stream), data)
        unknown = bytearray(stream)
        unknown[5:13] = b"\xff" * 8
        with self.assertRaises(ValueError):
            lzmastream.decompress(bytes(unknown))


if __name__ == "__main__":
    unittest.main()

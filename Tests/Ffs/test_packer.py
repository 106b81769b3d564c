# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The packer's files and volumes, read back by the independent parser."""
import os
import unittest

from testkit import (BOARD_BUILT, DRIVER_GUID, PCD_PROTOCOL, PLATFORM_GUID, PLATFORM_PROTOCOLS,
                     REGISTER_ACCESS_PROTOCOL, built, ffspack, scratch)
from drivercheck import Expected, problems
import edk2form
from uefiextract import extract

DRIVER = Expected(DRIVER_GUID, "BoardServicesDxe", [PCD_PROTOCOL, REGISTER_ACCESS_PROTOCOL])


class BuiltDriverTest(unittest.TestCase):
    def test_volume_holds_a_sound_driver_file(self):
        self.assertEqual(problems(extract(built("BoardServicesDxe.fv")), DRIVER), [])

    def test_volume_header_is_what_firmware_accepts(self):
        fv, ffs = built("BoardServicesDxe.fv"), built("BoardServicesDxe.ffs")
        vol = extract(fv).root.children[0]
        for key, value in [("Subtype", "FFSv2"), ("Erase polarity", "1"),
                           ("Attributes", "00030E07h"), ("Revision", "2"),
                           ("Header size", "48h (72)"),
                           ("FileSystem GUID", "8C8CE578-8A3D-4F1C-9935-896185C32DD3")]:
            self.assertEqual(vol.field(key), value, key)
        self.assertTrue(vol.field("Checksum").endswith(", valid"))
        self.assertEqual(len(fv) % 0x1000, 0)
        block_map = [int.from_bytes(fv[i:i + 4], "little") for i in range(0x38, 0x48, 4)]
        self.assertEqual(block_map, [len(fv) // 0x1000, 0x1000, 0, 0])
        self.assertEqual(fv[0x48:0x48 + len(ffs)], edk2form.in_volume(ffs))
        self.assertEqual(set(fv[0x48 + len(ffs):]), {0xFF})

    def test_shipped_files_are_what_edk2_writes_for_the_same_module(self):
        cases = [  # .ffs, .efi, file GUID, UI name, dependencies
            ("BoardServicesDxe.ffs", "BoardServicesDxe.efi", DRIVER_GUID, "BoardServicesDxe",
             [PCD_PROTOCOL, REGISTER_ACCESS_PROTOCOL]),
        ]
        if BOARD_BUILT:
            cases.append(("BoardPlatformDxe.ffs", "Board/PlatformDxe/BoardPlatformDxe.efi",
                          PLATFORM_GUID, "BoardPlatformDxe", PLATFORM_PROTOCOLS))
        for ffs, efi, guid, name, protocols in cases:
            with self.subTest(ffs):
                want = edk2form.driver_file(guid, name, protocols, built(efi))
                self.assertEqual(built(ffs), want)


class PackerTest(unittest.TestCase):
    """Other drivers: each dependency form, and images whose sizes need section padding."""

    def test_files_for_other_drivers_pack_and_share_a_volume(self):
        image = built("BoardServicesDxe.efi")
        third = "0D9A1427-E02A-437D-926B-63FE8E8A3A2E"
        # Odd image sizes need padding before the name; "NeedsOnePcd" makes a file that
        # ends off the 8-byte grid, so the next one needs a gap.
        cases = [  # GUID, name, protocols, bytes appended to the image
            ("5C0F3E8A-51B1-4E07-A9D7-3B1D2C4E5F60", "NeedsNothing", [], 1),
            ("6D1E4F9B-62C2-4F18-BAE8-4C2E3D5F6071", "NeedsOnePcd", [PCD_PROTOCOL], 2),
            ("7E2F50AC-73D3-4029-8BF9-5D3F4E607182", "NeedsThree",
             [PCD_PROTOCOL, REGISTER_ACCESS_PROTOCOL, third], 3),
        ]
        with scratch() as tmp:
            outputs = []
            for guid, name, protocols, extra in cases:
                src = os.path.join(tmp, name + ".efi")
                with open(src, "wb") as f:
                    f.write(image + bytes(extra))
                out = os.path.join(tmp, name + ".ffs")
                depex = [a for g in protocols for a in ("--depex", g)] or ["--depex-true"]
                run = ffspack("file", "--guid", guid, "--name", name, *depex,
                              "--image", src, "-o", out)
                self.assertEqual(run.returncode, 0, run.stderr)
                outputs.append(out)
            fv = os.path.join(tmp, "all.fv")
            self.assertEqual(ffspack("fv", "-o", fv, *outputs).returncode, 0)
            with open(fv, "rb") as f:
                result = extract(f.read())
        for guid, name, protocols, _ in cases:
            with self.subTest(name=name):
                self.assertEqual(problems(result, Expected(guid, name, protocols)), [])
                item = result.files(guid)[0]
                self.assertEqual(int(item.field("Offset")[:-1], 16) % 8, 0)
                for section in item.children:
                    self.assertEqual(int(section.field("Offset")[:-1], 16) % 4, 0, section.name)

    def test_refuses_what_it_cannot_pack(self):
        image = built("BoardServicesDxe.efi")
        with scratch() as tmp:
            efi = os.path.join(tmp, "d.efi")
            huge = os.path.join(tmp, "huge.efi")
            with open(efi, "wb") as f:
                f.write(image)
            with open(huge, "wb") as f:
                f.truncate(0x1000000)
            out = os.path.join(tmp, "out.bin")
            good = ["--guid", DRIVER_GUID, "--name", "D"]
            cases = {
                "malformed file GUID": ["file", "--guid", DRIVER_GUID[:13], "--name", "D",
                                        "--depex-true", "--image", efi, "-o", out],
                "malformed depex GUID": ["file", *good, "--depex", "not-a-guid",
                                         "--image", efi, "-o", out],
                "no dependency given": ["file", *good, "--image", efi, "-o", out],
                "missing image": ["file", *good, "--depex-true",
                                  "--image", os.path.join(tmp, "none.efi"), "-o", out],
                "image too large for a file": ["file", *good, "--depex-true",
                                               "--image", huge, "-o", out],
                "volume of a missing file": ["fv", "-o", out, os.path.join(tmp, "none.ffs")],
            }
            for what, args in cases.items():
                with self.subTest(what):
                    self.assertNotEqual(ffspack(*args).returncode, 0)
                    self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Each kind of damage to the driver file is caught by the check that passes the built one."""
import unittest

from testkit import built
from fwlib import ffsfile, sections, volume
from test_packer import DRIVER
from drivercheck import problems
from uefiextract import extract


def _sections(ffs):
    return {s.type: s for s in sections.iter_sections(ffs, ffsfile.HEADER_SIZE)}


def set_byte(where, value):
    def corrupt(ffs):
        at = where(ffs)
        ffs[at] = value(ffs[at])
    return corrupt


def add_to_size(delta):
    # The header stays self-consistent, so only the size itself is wrong.
    def corrupt(ffs):
        ffs[20:23] = (int.from_bytes(ffs[20:23], "little") + delta).to_bytes(3, "little")
        ffs[16] = ffsfile.header_checksum(ffs)
    return corrupt


def depex_at(index):
    return lambda ffs: _sections(ffs)[sections.DXE_DEPEX].offset + 4 + index


def section_type_of(kind):
    return lambda ffs: _sections(ffs)[kind].offset + 3


flip = lambda b: b ^ 0x01  # noqa: E731
# name: (damage, checksums recomputed afterwards so only the damage itself shows, expected text)
CASES = {
    "header checksum": (set_byte(lambda f: 16, flip), False, "Header checksum"),
    "data checksum": (set_byte(lambda f: 17, flip), False, "Data checksum"),
    "image byte": (set_byte(lambda f: _sections(f)[sections.PE32].offset + 0x80, flip), False,
                   "Data checksum"),
    "state": (set_byte(lambda f: 23, lambda b: 0xFE), False, "State"),
    "file size larger": (add_to_size(8), False, "parser:"),
    "file size smaller": (add_to_size(-8), False, "parser:"),
    "file type": (set_byte(lambda f: 18, lambda b: 0x06), True, "Subtype"),
    "image section type": (set_byte(section_type_of(sections.PE32), lambda b: sections.RAW),
                           True, "sections"),
    "depex section size": (set_byte(lambda f: _sections(f)[sections.DXE_DEPEX].offset,
                                    lambda b: b + 4), True, "parser:"),
    "depex END replaced": (set_byte(depex_at(35), lambda b: 0x03), True, "dependency expression"),
    "depex unknown opcode": (set_byte(depex_at(34), lambda b: 0x09), True,
                             "dependency expression"),
    "depex protocol changed": (set_byte(depex_at(1), flip), True, "dependency expression"),
}


class CorruptionTest(unittest.TestCase):
    def test_each_damage_is_reported(self):
        sound = built("BoardServicesDxe.ffs")
        fv = volume.build([sound])
        at = fv.index(sound[:16])  # the file as the volume holds it: the damage is done there
        for name, (damage, reseal, expected) in CASES.items():
            with self.subTest(name):
                ffs = bytearray(fv[at:at + len(sound)])
                damage(ffs)
                if reseal:
                    ffsfile.reseal(ffs, 0, len(ffs))
                found = problems(extract(fv[:at] + ffs + fv[at + len(ffs):]), DRIVER)
                self.assertTrue(any(expected in p for p in found), found)
                if reseal:
                    self.assertFalse([p for p in found if "checksum" in p], found)


if __name__ == "__main__":
    unittest.main()

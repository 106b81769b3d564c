# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The DXE core's image protection, read from the processor's page tables at the shell prompt.

The shipped driver's sections are 4 KiB aligned, so its header, code and data sit on pages of
their own and the DXE core maps each with its section's permissions. The same sources linked with
512-byte sections share one page, which the core cannot split, and it stays writable and
executable. board.fd's boot in test_configurations checks the first; this module boots the second.
"""
import re
import unittest

import pagewalk
from boardcase import BoardBootCase
from testkit import built_path

LOADED = re.compile(r"dispatch: BoardServicesDxe loaded by the dispatcher at "
                    r"(0x[0-9a-f]+), (0x[0-9a-f]+) bytes")

# Measured in Debian's OVMF (CR0.WP and EFER.NXE on in both boots): the shipped image, 0x3000
# bytes, had its header page rw-, its code page r-x and its data page rw-; the 512-byte build,
# 0xc00 bytes, had its one page rwx, like the pages around either image.
PROTECTED = {"header": {"rw-"}, ".text": {"r-x"}, ".data": {"rw-"}}
UNPROTECTED = {"header": {"rwx"}, ".text": {"rwx"}, ".data": {"rwx"}}


def driver_pages(ask, text):
    """The protection of each page of the driver's image, by offset from its base; None when the
    board's log does not say where the image is."""
    found = LOADED.search(text)
    if not found:
        return None
    base, size = int(found[1], 16), int(found[2], 16)
    tables = pagewalk.PageTables(ask)
    return {offset: str(tables.protection(base + offset))
            for offset in range(0, size, pagewalk.PAGE)}


def image_parts(efi):
    """(name, start, end) of the headers and of each section, as offsets in the loaded image."""
    pe = int.from_bytes(efi[0x3C:0x40], "little")
    count = int.from_bytes(efi[pe + 6:pe + 8], "little")
    optional = pe + 24
    optional_size = int.from_bytes(efi[pe + 20:pe + 22], "little")
    parts = [("header", 0, int.from_bytes(efi[optional + 60:optional + 64], "little"))]
    for at in range(optional + optional_size, optional + optional_size + 40 * count, 40):
        size = int.from_bytes(efi[at + 8:at + 12], "little")
        start = int.from_bytes(efi[at + 12:at + 16], "little")
        parts.append((efi[at:at + 8].rstrip(b"\0").decode(), start, start + size))
    return parts


class DriverPageChecks:
    """Mixed into a boot of a board whose driver image is EFI (in the build folder)."""
    INSPECT = staticmethod(driver_pages)
    EFI = None
    PAGES = None  # part of the image: the protections of the pages it touches

    def test_driver_pages_are_protected_as_measured(self):
        pages = self.boot.inspected
        self.assertTrue(pages, f"the driver's pages were not read\n{self.explain()}")
        with open(built_path(self.EFI), "rb") as f:
            parts = image_parts(f.read())
        found = {name: {pages[page] for page in range(start & -pagewalk.PAGE, end, pagewalk.PAGE)}
                 for name, start, end in parts}
        self.assertEqual(found, self.PAGES, f"pages by offset: {pages}")


class UnprotectableDriverBoot(DriverPageChecks, BoardBootCase):
    IMAGE = "board-align512.fd"
    EFI = "Tests/Board/BoardServicesDxe-align512.efi"
    PAGES = UNPROTECTED
    COMMANDS = ()  # the page walk at the prompt is all it asks of the shell

    def test_driver_runs_from_one_shared_page(self):
        self.assertReachedShell()
        self.assertIn("dispatch: BoardServicesDxe published the board services protocol",
                      self.board)
        self.assertEqual(len(self.boot.inspected), 1)


if __name__ == "__main__":
    unittest.main()

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""board-check's SMBIOS reading on the tables real firmware gives, as the kernel exports them:
each read by board-check (--live on a sysfs-shaped folder) and by Debian's dmidecode from the
file its --dump-bin writes of the same bytes, holding both to the same structures and to what
each says of the table; and the SMBIOS files' limits, at and one past each."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from board import WORK, Board, Sparse, run_board_check
from sysfs import (ADDITIONAL, DELETED, SLOTS, TABLE, before_run, dmidecode_dump, entry_point_2,
                   entry_point_21, entry_point_3, entry_point_legacy, interface_files, pci_files,
                   smbios_files, structure, tree)
from test_after_flash import BOTH, flashed, without

LIVE = ["--tokens", "@board.tokens", "--live", "--sysfs-root", "@sys", "--json"]
ENTRY, DMI = "sys/firmware/dmi/tables/smbios_entry_point", "sys/firmware/dmi/tables/DMI"
TABLE_BYTES = b"".join(TABLE)
END = structure(127, 0xFEFF)


def real_table(size, end=True):
    """A table laid out as a desktop board's firmware writes one, size bytes in all (its OEM
    string takes up what the rest leaves): BIOS, system, board, chassis, processor, three caches,
    two ports, the firmware's own OEM types, two slots, OEM strings, memory, an
    additional-information record, and (with end) the end-of-table structure."""
    def s(kind, length, strings=(), fields=b""):
        return kind, fields.ljust(length - 4, b"\0"), strings
    parts = [
        s(0, 0x18, ("Firmware Vendor", "1.02", "04/12/2023"),
          b"\x01\x02\x00\xf0\x03\xff" + bytes(8) + b"\x03\x0d\x05\x11\xff\xff"),
        s(1, 0x1B, ("Board Maker", "Desktop X1", "1.0", "SN0001", "SKU1", "Desktop"),
          b"\x01\x02\x03\x04" + bytes(range(16)) + b"\x06\x05\x06"),
        s(2, 0x0F, ("Board Maker", "X1-MB", "1.0", "MB0001", "Asset", "Top"),
          b"\x01\x02\x03\x04\x05\x09\x06\x03\x00\x0a\x00"),
        s(3, 0x16, ("Board Maker", "1.0", "CH0001", "Asset", "SKU"), b"\x01\x03\x02\x03\x04"),
        s(4, 0x30, ("CPU0", "Chip Maker", "Processor 4000"), b"\x01\x03\xc6\x02"),
        *(s(7, 0x1B, (f"L{level} Cache",), b"\x01") for level in (1, 2, 3)),
        *(s(8, 0x09, (f"USB{n}", f"Rear USB {n}"), b"\x01\x00\x02\x12\x10") for n in (1, 2)),
        s(0x80, 0x08, (), b"\x5a\xa5\x01\x00"),
        s(0xDD, 0x1A, ("Reference Code - CPU",), b"\x03\x01\x00\x01"),
        (SLOTS, TABLE[1][4:TABLE[1][1]], ("SLOT1",)),
        (SLOTS, TABLE[2][4:TABLE[2][1]], ("SLOT2",)),
        s(11, 0x05, ("",), b"\x01"),
        s(16, 0x17, (), b"\x03\x03\x03"),
        *(s(17, 0x28, (f"DIMM{n}", "BANK 0", "Memory Maker", "SERIAL", "PART"),
            b"\x10\x00\xfe\xff\x40\x00\x40\x00\x00\x20\x09\x01\x02\x1a\x80") for n in (0, 1)),
        s(19, 0x1F, (), bytes(8) + b"\x10\x00\x02"),
        s(32, 0x0B),
        (ADDITIONAL, TABLE[3][4:TABLE[3][1]], ("riser",)),
    ]
    structures = [structure(kind, handle, fields, strings)
                  for handle, (kind, fields, strings) in enumerate(parts)]
    oem = [kind for kind, _, _ in parts].index(11)
    tail = len(END) if end else 0
    padding = size - sum(len(x) for x in structures) - tail
    structures[oem] = structure(11, oem, b"\x01", ("OEM " + "x" * (padding - 4),))
    assert sum(len(x) for x in structures) + tail == size
    return tuple(structures) + ((END,) if end else ())


def dmidecode_reading(dump):
    """What dmidecode --from-dump says of types 9 and 40: (version or None, [(type, handle,
    first string)], [its lines on standard error])."""
    with tempfile.TemporaryDirectory(dir=WORK, prefix="dmidecode-") as folder:
        path = os.path.join(folder, "dump.bin")
        with open(path, "wb") as f:
            f.write(dump)
        run = subprocess.run(["dmidecode", "--from-dump", path, "-t", "9,40"],
                             capture_output=True, text=True, check=True, timeout=30)
    out = run.stdout
    version = re.search(r"^(?:SMBIOS|Legacy DMI) (\d+\.\d+)(?:\.\d+)? present", out, re.M)
    entries = []
    for block in out.split("\nHandle ")[1:]:
        handle, kind = re.match(r"0x([0-9A-F]{4}), DMI type (\d+)", block).groups()
        first = re.search(r"^\t(?:Designation|String): (.*)$", block, re.M)
        entries.append((int(kind), int(handle, 16), first[1] if first else None))
    return version and version[1], entries, [line for line in run.stderr.splitlines() if line]


def guest_files():
    """The emulated board's SMBIOS files as its Linux guest showed them, and dmidecode's dump of
    them there: {section: bytes}, from guest-smbios.txt beside this file."""
    sections, name = {}, None
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "guest-smbios.txt"),
              encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#"):
                continue
            if line.startswith("["):
                name = line.strip()[1:-1]
                sections[name] = b""
            elif name is None:
                raise ValueError(f"{f.name}:{number}: expected a `[name]` line first")
            else:
                sections[name] += bytes.fromhex(line)
    return sections


def with_handle(s, handle):
    return s[:2] + handle.to_bytes(2, "little") + s[4:]


def size(structures):
    return sum(len(s) for s in structures)


def live(entry_point, table):
    """board-check --live --json on the ordinary board with these SMBIOS files: (status, report
    or None, stderr)."""
    files = {"board.tokens": Board().token_text(),
             **tree("sys", {**pci_files(Board()),
                            "firmware/dmi/tables/smbios_entry_point": entry_point,
                            "firmware/dmi/tables/DMI": table})}
    status, out, err, _ = run_board_check(LIVE, files)
    return status, json.loads(out) if out else None, err


@unittest.skipUnless(shutil.which("dmidecode"), "needs Debian's dmidecode")
class KernelTables(unittest.TestCase):
    """Each entry point and table as the kernel shows it. dmidecode reads the same bytes as the
    file its --dump-bin writes (laid out as it wrote the emulated board's in its Linux guest) and
    must find the same structures of types 9 and 40; where board-check notes the table, dmidecode
    warns or stops, and the row says what each says."""

    def test_read_as_dmidecode_reads_them(self):
        real = real_table(1228)
        count = len(real)
        short = real_table(1500)
        no_end = real_table(1500, end=False)
        extra = structure(SLOTS, 0x0031, TABLE[1][4:TABLE[1][1]], ("SLOT9",))
        high = tuple(with_handle(s, s[2] | 0x0100) if s[0] != 127 else s for s in TABLE)
        oem_first = (structure(0x80, 0x0080, b"\x01\x02\x03\x04"),
                     structure(0xC8, 0x00C8, b"\x10", ("OEM",)),
                     structure(0xDD, 0x00DD, bytes(20), ("Reference Code",))) + TABLE
        slots = tuple(structure(SLOTS, 0x0100 + n, TABLE[1][4:TABLE[1][1]], (f"SLOT{n}",))
                      for n in range(1, 301))
        many = (TABLE[0],) + slots + TABLE[3:]
        broken = TABLE[:3] + (b"\x09\x03\x30\x00\0\0",) + TABLE[3:]
        slot_names = ("SLOT1", "SLOT2")
        counted = count + 8
        # (case, structures as the kernel shows them, the entry point as it shows it (a function
        #  of the table's length and count, or bytes), the entry point dmidecode reads (None:
        #  the same), what board-check reports: its version, or the refusal; its notes; the slots
        #  it reads; what dmidecode says on standard error)
        cases = (
            ("3.0, 64-bit", TABLE, entry_point_3, None, "3.0", (), slot_names, ()),
            ("2.8, 31 bytes", TABLE, entry_point_2, None, "2.8", (), slot_names, ()),
            ("2.1, length byte 0x1E", TABLE, entry_point_21, None, "2.1", (), slot_names, ()),
            # The intermediate checksum covers the revision byte, which the kernel's copy of 30
            # bytes lacks; dmidecode reads the firmware's 32 bytes when sysfs gives fewer than 31.
            ("2.1, length byte 0x1E, revision byte 0x21", TABLE,
             lambda length, count: entry_point_2(length, count, 0x1E, (2, 1), 0x21),
             entry_point_2(len(TABLE_BYTES), len(TABLE), 0x1E, (2, 1), 0x21, memory=True),
             "2.1", (), slot_names, ()),
            ("2.8, 32 bytes", TABLE,
             lambda length, count: entry_point_2(length, count, size=0x20), None, "2.8", (),
             slot_names, ()),
            ("_DMI_ alone", TABLE, entry_point_legacy, None, "2.0", (), slot_names, ()),
            # The versions dmidecode and the kernel fix up.
            *((f"2.{minor}, which is 2.{fixed}", TABLE,
               lambda length, count, m=minor: entry_point_2(length, count,
                                                            version=(2, m)), None,
               f"2.{fixed}", (), slot_names, (f"SMBIOS version fixup (2.{minor} -> 2.{fixed}).",))
              for minor, fixed in ((31, 3), (33, 3), (51, 6))),
            ("2.8, a slot after the end-of-table structure", TABLE + (extra,), entry_point_2,
             None, "2.8", (), ("SLOT1", "SLOT2", "SLOT9"), ()),
            ("3.0, a slot after the end-of-table structure", TABLE + (extra,), entry_point_3,
             None, "3.0", (f"{len(extra)} bytes after the last structure, at offset "
                           f"0x{len(TABLE_BYTES):x}, after the end-of-table structure (type "
                           "127): not read",), slot_names, ()),
            ("3.0, handles from 0x0100", high, entry_point_3, None, "3.0", (), slot_names, ()),
            ("3.0, OEM types before the slots", oem_first, entry_point_3, None, "3.0", (),
             slot_names, ()),
            ("3.0, 300 slots", many, entry_point_3, None, "3.0", (),
             tuple(f"SLOT{n}" for n in range(1, 301)), ()),
            # Real firmware: the kernel shows the structures, the entry point the firmware's
            # own length and count.
            ("2.7, 1234 bytes announced, structures in 1228", real,
             lambda length, count: entry_point_2(1234, count, version=(2, 7)), None, "2.7",
             ("the entry point announces 1234 bytes of table, only 1228 are there",),
             slot_names,
             ("Wrong DMI structures length: 1234 bytes announced, only 1228 bytes available.",)),
            ("2.8, a count and length above what is there", short,
             lambda length, count: entry_point_2(length + 90, count + 3), None, "2.8",
             ("the entry point announces 1590 bytes of table, only 1500 are there",
              f"the entry point counts {len(short) + 3} structures, only {len(short)} are there"),
             slot_names,
             ("Wrong DMI structures length: 1590 bytes announced, only 1500 bytes available.",
              f"Wrong DMI structures count: {len(short) + 3} announced, only {len(short)} "
              "decoded.")),
            ("3.5, no end-of-table structure in the kernel's copy", no_end,
             lambda length, count: entry_point_3(0x1000, version=(3, 5)), None, "3.5",
             (f"no end-of-table structure (type 127): {len(no_end)} structures read, to "
              "offset 0x5dc",), slot_names, ()),
            # An older kernel's copy: the zeros after the structures counted as structures
            # of 2 bytes, up to the count.
            ("2.8, a count above the structures and slack of zeros", real + (bytes(16),),
             lambda length, count: entry_point_2(length, counted), None, "2.8",
             (f"the entry point counts {counted} structures, only {count} are there",
              "16 bytes after the last structure, at offset 0x4cc, all 0x00: not read"),
             slot_names, ("Invalid entry length (0). DMI table is broken! Stop.",)),
            ("3.0, no end-of-table structure and slack of 0xFF", no_end + (b"\xff" * 100,),
             entry_point_3, None, "3.0",
             (f"no end-of-table structure (type 127): {len(no_end)} structures read, to "
              "offset 0x5dc", "100 bytes after the last structure, at offset 0x5dc, all 0xFF: "
              "not read"), slot_names,
             ("Wrong DMI structures length: 1600 bytes announced, structures occupy 1757 "
              "bytes.",)),
            ("3.0, no end-of-table structure and a header cut short", TABLE[:-1] + (b"\x7f\x04",),
             entry_point_3, None, "3.0",
             (f"no end-of-table structure (type 127): {len(TABLE) - 1} structures read, to "
              f"offset 0x{size(TABLE[:-1]):x}", "2 bytes after the last structure, at offset "
              f"0x{size(TABLE[:-1]):x}, too few for a structure's 4-byte header: not read"),
             slot_names, ()),
            ("2.8, one structure more counted", TABLE,
             lambda length, count: entry_point_2(length, count + 1), None, "2.8",
             (f"the entry point counts {len(TABLE) + 1} structures, only {len(TABLE)} are "
              "there",), slot_names,
             (f"Wrong DMI structures count: {len(TABLE) + 1} announced, only {len(TABLE)} "
              "decoded.",)),
            # Read as both read a table without a count: up to its end-of-table structure.
            ("2.8, a count of 0", TABLE, lambda length, count: entry_point_2(length, 0), None,
             "2.8", ("the entry point counts no structure: read up to the end-of-table structure "
                     "(type 127)",), slot_names, ()),
            ("2.8, one structure fewer counted", TABLE,
             lambda length, count: entry_point_2(length, count - 1), None, "2.8",
             (f"{len(END)} bytes after the last structure, at offset "
              f"0x{size(TABLE[:-1]):x}, after the {len(TABLE) - 1} structures the entry point "
              "counts: not read",), slot_names,
             (f"Wrong DMI structures length: {len(TABLE_BYTES)} bytes announced, structures "
              f"occupy {size(TABLE[:-1])} bytes.",)),
            ("2.8, a table longer than its entry point announces", TABLE,
             lambda length, count: entry_point_2(length - len(END), count - 1), None, "2.8",
             (f"the table holds {len(TABLE_BYTES)} bytes, more than the {size(TABLE[:-1])} its "
              f"entry point announces: the {len(END)} past them are not read",), slot_names,
             ()),
            ("3.0, a formatted area of 3 bytes", broken, entry_point_3, None,
             f"offset 0x{size(TABLE[:3]):x} (structure 4): formatted area of 3 bytes: expected "
             "at least the 4 of its header", (), slot_names,
             ("Invalid entry length (3). DMI table is broken! Stop.",)),
        )
        guest = guest_files()
        cases += (("the emulated board's, as its Linux guest shows it", (guest["DMI"],),
                   guest["smbios_entry_point"], None, "2.8", (), ("SLOT2",), ()),)
        for case, structures, entry_point, theirs_point, read, notes, slots, says in cases:
            with self.subTest(case):
                table = b"".join(structures)
                point = (entry_point(len(table), len(structures)) if callable(entry_point)
                         else entry_point)
                status, report, err = live(point, table)
                theirs_version, theirs, stderr = dmidecode_reading(
                    dmidecode_dump(theirs_point or point, table))
                self.assertEqual(tuple(stderr), says)
                self.assertEqual(tuple(s for t, _, s in theirs if t == SLOTS), slots)
                if not re.fullmatch(r"\d+\.\d+", read):  # a refusal
                    self.assertEqual(status, 2)
                    self.assertEqual(report["error"]["message"], read)
                    self.assertEqual(report["error"]["file"].split("/sys/")[-1], DMI[4:])
                    continue
                self.assertEqual(status, 0, err)
                smbios = report["os"]["smbios"]
                self.assertEqual((smbios["version"], theirs_version), (read, read))
                ours = [(s["type"], s["handle"], s["strings"][0]) for s in smbios["structures"]]
                self.assertEqual(ours, theirs)
                for kind in (SLOTS, ADDITIONAL):
                    instances = [s["instance"] for s in smbios["structures"] if s["type"] == kind]
                    self.assertEqual(instances, list(range(1, len(instances) + 1)))
                self.assertEqual([(n["code"], n["message"]) for n in report["notes"]],
                                 [("smbios-table-irregular", "SMBIOS: " + n) for n in notes])

    def test_the_dump_is_the_one_dmidecode_writes(self):
        guest = guest_files()
        self.assertEqual(dmidecode_dump(guest["smbios_entry_point"], guest["DMI"]),
                         guest["dmidecode --dump-bin"])


class AfterTheFlash(unittest.TestCase):
    def test_the_table_after_the_flash_is_read_and_noted_alike(self):
        table = without(TABLE, DELETED)
        length = size(table)
        files = {"before.json": before_run(Board())[0],
                 **tree("sys", {**pci_files(flashed(Board())), **smbios_files(
                     table, lambda length, count: entry_point_2(length + 6, count))})}
        for interface in BOTH:
            files.update(tree("sys", interface_files(*interface)))
        status, out, err, _ = run_board_check(
            ["--after-flash", "@before.json", "--sysfs-root", "@sys", "--json"], files)
        self.assertEqual(status, 0, err)
        self.assertEqual([(n["code"], n["message"]) for n in json.loads(out)["notes"]],
                         [("smbios-table-irregular-now", f"SMBIOS: the entry point announces "
                           f"{length + 6} bytes of table, only {length} are there")])


class Limits(unittest.TestCase):
    """The SMBIOS files at their limits and one past; one file without the other."""

    def test_each_limit_at_and_one_past(self):
        limit = 1 << 20
        # A table of exactly the limit: an OEM structure whose string fills what the end leaves.
        full = structure(0xC0, 0x00C0, b"", ("x" * (limit - 4 - 2 - len(END)),)) + END
        point = entry_point_3(len(TABLE_BYTES))
        # (case, entry point, table, the file refused or None, the refusal)
        cases = (
            ("an entry point of 64 bytes", point.ljust(64, b"\0"), TABLE_BYTES, None, None),
            ("an entry point of 65 bytes", point.ljust(65, b"\0"), TABLE_BYTES, ENTRY,
             "larger than 64 bytes, the limit for an SMBIOS entry point"),
            ("a table of 1 MiB", entry_point_3(limit), full, None, None),
            ("a table one byte past 1 MiB", entry_point_3(limit), Sparse(limit + 1), DMI,
             "larger than 1 MiB, the limit for the SMBIOS table"),
        )
        for case, entry_point, table, refused, message in cases:
            with self.subTest(case):
                status, report, err = live(entry_point, table)
                if refused is None:
                    self.assertEqual(status, 0, err)
                    self.assertEqual(report["notes"], [])
                    continue
                self.assertEqual(status, 2)
                self.assertTrue(report["error"]["file"].endswith("/" + refused), report)
                self.assertIn(message, report["error"]["message"])

    def test_one_file_without_the_other_is_refused(self):
        files = smbios_files()
        for missing, message in ((ENTRY, "missing, though the table is there"),
                                 (DMI, "missing, though the entry point is there")):
            with self.subTest(missing):
                there = {path: content for path, content in files.items()
                         if path != missing[4:]}
                run = {"board.tokens": Board().token_text(),
                       **tree("sys", {**pci_files(Board()), **there})}
                status, out, err, paths = run_board_check(LIVE, run)
                folder = os.path.dirname(paths["board.tokens"])
                self.assertEqual(status, 2)
                self.assertIn(f"{os.path.join(folder, missing)}: {message}", err)


if __name__ == "__main__":
    unittest.main()

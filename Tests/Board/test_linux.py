# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""board.fd booted into Linux, one boot per configuration: in the guest, as root, Debian's
dmidecode reads the firmware's SMBIOS table and the field bundle's board-check --live
--read-device-memory predicts the driver from the booted board; both must agree with the
firmware's own account of that same boot (its serial lines, read as the board tests read them).
Before them, board-platform-only.fd (the board before the driver is flashed) records what the
system shows; each boot of board.fd then runs board-check --after-flash against that report,
taken in the variant-set configuration: the same configuration confirms it, the other one is
found out. The variant-clear boot also makes the firmware's checks of its configuration."""
import json
import os
import re
import unittest

import linuxboot
from boardcase import BoardLines
from boardfacts import Acpi, Board, Smbios, Token
from boardsmbios import BOARD_STRUCTURES
from prediction import PredictsTheDriver
from test_configurations import VariantClearChecks
from testkit import BUILD_DIR, built_path, work_folder

TIMEOUT = 240  # seconds to power-off; about 30 on a quiet machine
# "Handle 0x000A, DMI type 9, 13 bytes", then the structure's lines up to a blank line.
STRUCTURE = re.compile(r"^Handle 0x([0-9A-F]{4}), DMI type (\d+), \d+ bytes\n(.*?)(?:\n\n|\Z)",
                       re.M | re.S)
SHOWN = {Smbios.SystemSlots: "Designation", Smbios.AdditionalInformation: "String"}
DELETED = re.compile(r"smbios: delete handle 0x(\w{4}): removed")
RECORD = re.compile(r"lan: LAN (\d) .*: present (\d), address ([0-9a-f:]+)(?:, .*)?")
HELD = re.compile(r"display: (\w\w:00\.\d) held by the board .*: 0x0")
# The report made before the flash, where the boot that makes it leaves it for the boots after.
BEFORE = work_folder("Linux.LinuxBeforeTheFlash")
BEFORE_REPORT = os.path.join(BEFORE, "before.json")
# The board's LAN stand-ins are display functions: no network interface is ever bound to them.
STAND_IN_NOTES = ("lan-no-interface", "lan-no-interface")


class LinuxBeforeTheFlash(unittest.TestCase):
    """The board before the flash, in the variant-set configuration: board-check --live in the
    guest predicts the driver and records the SMBIOS structures and ACPI registers."""

    @classmethod
    def setUpClass(cls):
        _, kernel, initramfs = linuxboot.built_files(BUILD_DIR)
        cls.linux = linuxboot.boot(built_path("board-platform-only.fd"), kernel, initramfs, BEFORE,
                                   None, TIMEOUT)
        status, out = cls.linux.results.get("board-check", (2, ""))
        if status != 2:
            with open(BEFORE_REPORT, "w", encoding="utf-8") as f:
                f.write(out)

    def test_board_check_records_the_board_without_the_driver(self):
        self.assertIn("lan: no board services protocol: entry 4 not called",
                      self.linux.board_lines(), self.linux.boot.text[-3000:])
        status, out = self.linux.results.get("board-check", (None, ""))
        self.assertEqual(status, 1, out[-2000:])  # the stand-ins are not network controllers
        p = json.loads(out)
        self.assertEqual([w["code"] for w in p["warnings"]],
                         list(PredictsTheDriver.BOARD_CHECK_WARNINGS))
        self.assertTrue(p["smbios_cleanup"]["runs"])
        structures = [(f"{s['handle']:04x}", s["type"], s["strings"][-1], s["instance"])
                      for s in p["os"]["smbios"]["structures"]]
        self.assertEqual(structures, [(h, t, text, i) for (h, t, text), i in
                                      zip(BOARD_STRUCTURES, (1, 2, 1))])
        acpi = p["os"]["acpi"]
        self.assertEqual(acpi["now"], acpi["predicted"])  # decode already on: nothing written
        self.assertTrue(acpi["now"]["control"] & Acpi.DecodeEnable, acpi)


class LinuxBootCase(PredictsTheDriver, BoardLines, unittest.TestCase):
    CONFIG = None
    VARIANT_FLAG_SET = True
    LIVE = True
    AFTER_FLASH_WARNINGS = ()  # against the report made before the flash (variant set)
    OPTION_STARTED = linuxboot.GUEST_READY  # the kernel's first words: the guest's

    @classmethod
    def setUpClass(cls):
        image, kernel, initramfs = linuxboot.built_files(BUILD_DIR)
        before = None
        if os.path.exists(BEFORE_REPORT):
            with open(BEFORE_REPORT, encoding="utf-8") as f:
                before = f.read()
        cls.linux = linuxboot.boot(image, kernel, initramfs,
                                   work_folder("Linux." + cls.__name__), cls.CONFIG, TIMEOUT,
                                   before)
        cls.image, cls.boot, cls.board = image, cls.linux.boot, cls.linux.board_lines()

    def explain(self):
        return f"last output:\n{self.linux.boot.text[-3000:]}"

    def result(self, program):
        if program not in self.linux.results:
            self.fail(f"no {program} result from the guest\n{self.explain()}")
        return self.linux.results[program]

    @classmethod
    def board_check(cls):
        status, out = cls.linux.results.get("board-check", (2, "{}"))
        if status == 2:
            raise AssertionError(f"board-check in the guest refused its input: {out[-2000:]}")
        return status, json.loads(out)

    def test_the_guest_ran_once_and_powered_off_by_itself(self):
        self.assertEqual(self.linux.boot.status, 0, self.explain())
        self.assertEqual(sorted(self.linux.results), ["after-flash", "board-check", "dmidecode"],
                         self.explain())
        self.assertEqual(self.linux.boot.text.count(linuxboot.GUEST_READY), 1)
        # The guest got the token values the firmware gave the driver in this boot.
        tokens = dict(line.split(" = ") for line in self.linux.tokens.splitlines())
        self.assertEqual(int(tokens[str(Token.BoardVariantFlag)], 0) != 0, self.VARIANT_FLAG_SET)

    def test_no_display_driver_bound_a_lan_stand_in(self):
        held = sorted(m[1] for m in map(HELD.fullmatch, self.board) if m)
        self.assertEqual(len(held), 2 * len(Board.LanPorts), self.explain())

    def test_dmidecode_shows_the_structures_the_driver_left(self):
        status, out = self.result("dmidecode")
        self.assertEqual(status, 0, out)
        shown = {m[1].lower(): (int(m[2]), m[3]) for m in STRUCTURE.finditer(out)}
        deleted = [m[1] for m in map(DELETED.fullmatch, self.board) if m]
        # Set: the first structure of each type goes; clear: all stay.
        first = [next(h for h, t, _ in BOARD_STRUCTURES if t == kind) for kind in SHOWN]
        self.assertEqual(deleted, first if self.VARIANT_FLAG_SET else [], self.explain())
        left = [(h, t, text) for h, t, text in BOARD_STRUCTURES if h not in deleted]
        self.assertEqual(sorted(shown), sorted(h for h, _, _ in left), out)
        for handle, kind, text in left:
            self.assertEqual(shown[handle][0], kind, out)
            self.assertIn(f"\t{SHOWN[kind]}: {text}\n", shown[handle][1] + "\n", out)

    def test_board_check_reads_the_addresses_entry_4_returned(self):
        _, p = self.board_check()
        records = {int(m[1]): m for m in map(RECORD.fullmatch, self.board) if m}
        self.assertEqual(len(records), 2, self.explain())
        for number, f in enumerate(p["lan"]["functions"]):
            self.assertTrue(all(part["read"] for part in f["device_memory"]), f)
            address = ":".join(f"{b:02x}" for b in f["record"][1:])
            self.assertEqual((f["record"][0], address),
                             (int(records[number][2]), records[number][3]), f)


    def test_after_flash_against_the_board_before_it(self):
        status, out = self.result("after-flash")
        p = json.loads(out)
        self.assertEqual(tuple(w["code"] for w in p["warnings"]), self.AFTER_FLASH_WARNINGS, out)
        self.assertEqual(tuple(n["code"] for n in p["notes"]), STAND_IN_NOTES, out)
        self.assertEqual(status, 1 if self.AFTER_FLASH_WARNINGS else 0, out)
        smbios = p["after_flash"]["smbios"]
        left = [(s["type"], s["instance"]) for s in smbios["deleted"] if not s["gone"]]
        self.assertEqual(left, [] if self.VARIANT_FLAG_SET else [
            (Smbios.SystemSlots, Smbios.Instance), (Smbios.AdditionalInformation, Smbios.Instance)])
        self.assertTrue(all(s["present"] for s in smbios["kept"]), smbios)
        self.assertTrue(p["after_flash"]["acpi"]["as_predicted"], p["after_flash"]["acpi"])


class LinuxVariantSet(LinuxBootCase):
    # Its locator names no bus set: selector 0, the locator's own low 16 bits name the bridge.
    BOARD_CHECK_NOTES = ("token-107-offset", "locator-selector-out-of-range")


class LinuxVariantClear(VariantClearChecks, LinuxBootCase):
    """Also the firmware's checks of this configuration (the shell's are the variant-set
    boot's: test_configurations.py)."""
    VARIANT_FLAG_SET = False
    # Flashed in the other configuration than the report before: nothing deleted.
    AFTER_FLASH_WARNINGS = ("smbios-not-removed", "smbios-not-removed")


del LinuxBootCase  # a base, not a boot

if __name__ == "__main__":
    unittest.main()

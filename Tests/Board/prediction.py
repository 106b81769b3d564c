# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""board-check on the board of the boot itself: the board prints its configuration space (as
`lspci -xxxx` would) and its token values right before it calls entry 4, and board-check's
prediction from them must be what the driver then did in that same boot."""
import json
import os
import re
import subprocess

from boardboot import write_board_check_input
from testkit import built_path, work_folder

HIDE = re.compile(r'setup: hide form "(.+)" item (\d+)')
ASKED = re.compile(r"lan: entry 4 asked for (\w\w:\w\w\.\d) register (0x\w+)")
COMMANDS = re.compile(r"lan: command registers below \S+: (\w\w:00\.0) (0x\w+), (\w\w:00\.1) (0x\w+)")
RECORD = re.compile(r"lan: LAN (\d) .*: present (\d), .*?(?:as planted in (\w\w:00\.\d))?$")
MCFG = re.compile(r"boot: end of DXE: .*configuration space at (0x[0-9a-f]+)\)")


class PredictsTheDriver:
    """Mixed into a boot's test class. RESETS: whether entry 4 resets this board;
    BOARD_CHECK_WARNINGS and BOARD_CHECK_NOTES: the codes of what board-check finds on it, in
    order (its exit status is 1 with a warning, else 0)."""

    RESETS = False
    # Read in the operating system after the boot, the configuration space holds what the
    # firmware left: no command register still waits for the driver's write.
    LIVE = False
    # q35 has no network device whose BAR0 is memory the board can plant the address bytes in:
    # the board stands QEMU display functions (class 0380) in for the two LAN functions.
    BOARD_CHECK_WARNINGS = ("lan-function-not-network", "lan-function-not-network")
    # Token 107 reaches the ACPI registers of q35's LPC bridge at 00:1f.0, two functions low.
    BOARD_CHECK_NOTES = ("token-107-offset",)

    @classmethod
    def board_check(cls):
        if not hasattr(cls, "_prediction"):
            ecam = next(m[1] for m in map(MCFG.fullmatch, cls.board) if m)
            # Beside the boot's own files in the build tree, for a look afterwards.
            folder = work_folder("Board." + cls.__name__)
            paths = (os.path.join(folder, "board.dump"), os.path.join(folder, "board.tokens"))
            write_board_check_input(cls.board, *paths)
            run = subprocess.run([built_path("board-check"), "--tokens", paths[1], "--dump",
                                  paths[0], "--ecam-base", ecam, "--json"],
                                 capture_output=True, text=True, timeout=60)
            cls._prediction = (run.returncode, run.stdout, run.stderr)
        status, out, err = cls._prediction
        if status == 2:
            raise AssertionError(f"board-check refused the board's own dump: {err}")
        return status, json.loads(out)

    def test_board_check_predicts_this_boot(self):
        status, p = self.board_check()
        self.assertEqual(tuple(w["code"] for w in p["warnings"]), self.BOARD_CHECK_WARNINGS,
                         p["warnings"])
        self.assertEqual(tuple(n["code"] for n in p["notes"]), self.BOARD_CHECK_NOTES, p["notes"])
        self.assertEqual(status, 1 if self.BOARD_CHECK_WARNINGS else 0)
        # Start-up: the board reports the ACPI decode before and after the driver's start.
        decoded = "acpi: before its start: base 0x0601, decode on" in self.board
        self.assertEqual(p["startup"]["acpi_decode_on"], decoded)
        self.assertEqual(p["startup"]["writes"] == [], self.board.count(
            "acpi: after its start: base 0x0601, decode on") == 1)
        # Setup items and the reset decision.
        hidden = [(m[1], int(m[2])) for m in map(HIDE.fullmatch, self.board) if m]
        self.assertEqual([(h["form"], h["item"]) for h in p["setup_items"]["hidden"]], hidden)
        self.assertEqual(p["uplink"]["reset"], self.RESETS)
        if self.RESETS:
            return  # the driver got no further than the reset
        # The bridge: where the driver asked for the subordinate bus number.
        asked = [(m[1], int(m[2], 16)) for m in map(ASKED.fullmatch, self.board) if m]
        self.assertEqual(p["lan"]["bridge"]["at"], next(at for at, reg in asked if reg == 0x1A))
        # Both records: presence, and the bus they were read from.
        records = {int(m[1]): m for m in map(RECORD.fullmatch, self.board) if m}
        functions = p["lan"]["functions"]
        self.assertEqual(len(records), 2, self.explain())
        for f, number in zip(functions, (0, 1)):
            self.assertEqual(f["present"], records[number][2] == "1")
            self.assertEqual(f["function"]["at"], records[number][3])
        self.assertEqual(p["lan"]["bus"], int(records[0][3][:2], 16))
        # Command registers: the value written where the driver wrote, as it was elsewhere.
        before, after = {}, {}
        for m in map(COMMANDS.fullmatch, self.board):
            if m:
                table = after if m[1] in before else before
                table[m[1]], table[m[3]] = int(m[2], 16), int(m[4], 16)
        for f in functions:
            at = f["function"]["at"]
            written = f["command_written"]
            if self.LIVE:  # memory decoding is on where the driver turned it on
                self.assertIsNone(written, at)
                self.assertEqual(f["command"] & after[at], after[at], at)
            else:
                self.assertEqual(after[at], before[at] if written is None else written, at)

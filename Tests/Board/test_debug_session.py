# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""A gdb session on the board, as scripts/debug-board.sh starts it, in batch mode: the board stops
once the dispatcher has loaded the driver, gdb loads the symbol files at the addresses the board
reports, a breakpoint on the first line of entry 4 is hit during the boot, the backtrace and the
arguments print, gdb detaches and the boot goes on to the shell."""
import re
import unittest

import debugboard
from boardcase import BoardBootCase
from testkit import BUILD_DIR, built_path, source, work_folder

# Entry 4's first line, found in the source as a reader would; the symbols must place it.
ENTRY_4_SOURCE = "Driver/LanAddress.cpp"
ENTRY_4_MANGLED = "?GetOnboardLanAddresses@@YA_KPEAE0@Z"
# Frames below it, in the board's platform driver, whose symbols are loaded too.
CALLERS = ["CallLanEntry", "QueryLanAddresses", "OnLanQuery"]
HEX = r"0x[0-9a-f]+"


def entry_4_line():
    for number, line in enumerate(source(ENTRY_4_SOURCE).splitlines(), 1):
        if "EFIAPI GetOnboardLanAddresses(" in line:
            return number
    raise AssertionError(f"{ENTRY_4_SOURCE}: entry 4 not found")


class DebugSessionBoot(BoardBootCase):
    COMMANDS = ()

    @classmethod
    def setUpClass(cls):
        cls.image = built_path(cls.IMAGE)
        cls.line = entry_4_line()
        cls.boot, cls.gdb, cls.stop = debugboard.session(
            BUILD_DIR, cls.image, work_folder("Board." + cls.__name__),
            f"LanAddress.cpp:{cls.line}", ["backtrace 4", "info args"])
        cls.board = cls.boot.board_lines()

    def explain(self):
        return f"gdb said:\n{self.gdb}\n{super().explain()}"

    def test_the_board_waits_with_the_driver_loaded_and_not_started(self):
        self.assertLinesInOrder([
            rf"dispatch: BoardServicesDxe loaded by the dispatcher at {self.stop.driver:#x}, "
            rf"{HEX} bytes",
            rf"debug: waiting for the debugger: BoardServicesDxe at {self.stop.driver:#x}, .*",
            r"debug: released by the debugger",
            r"dispatch: BoardServicesDxe published the board services protocol",
        ])

    def test_the_breakpoint_on_entry_4_is_hit_inside_the_loaded_driver(self):
        placed = re.search(rf"Breakpoint 1 at ({HEX}): file (\S+), line (\d+)\.", self.gdb)
        self.assertIsNotNone(placed, self.explain())
        self.assertEqual((placed[2], int(placed[3])), (ENTRY_4_SOURCE, self.line))
        size = int(re.search(r"loaded by the dispatcher at 0x[0-9a-f]+, (0x[0-9a-f]+) bytes",
                             "\n".join(self.board))[1], 16)
        self.assertLess(int(placed[1], 16) - self.stop.driver, size)
        self.assertGreaterEqual(int(placed[1], 16), self.stop.driver)
        self.assertIn(f"\nBreakpoint 1, {ENTRY_4_MANGLED} (First=0x", self.gdb, self.explain())

    def test_backtrace_and_arguments_print(self):
        frames = re.findall(r"^#(\d+)\s+(?:0x[0-9a-f]+ in )?(\S+) \(", self.gdb, re.M)
        self.assertEqual([int(n) for n, _ in frames], [0, 1, 2, 3], self.explain())
        self.assertEqual(frames[0][1], ENTRY_4_MANGLED)
        for (_, name), caller in zip(frames[1:], CALLERS):
            self.assertIn(caller, name)
        # The arguments are live on the first line: pointers, not "optimized out".
        args = re.findall(r"^(First|Second) = (\S+)", self.gdb, re.M)
        self.assertEqual([a for a, _ in args], ["First", "Second"], self.explain())
        for _, value in args:
            self.assertRegex(value, rf"^{HEX}$")
            self.assertNotEqual(int(value, 16), 0)

    def test_gdb_detaches_and_the_boot_goes_on_to_the_shell(self):
        self.assertIn("[Inferior 1 (process 1) detached]", self.gdb)
        self.assertIn("lan: entry 4 returned 0x0", self.board)
        self.assertReachedShell()


if __name__ == "__main__":
    unittest.main()

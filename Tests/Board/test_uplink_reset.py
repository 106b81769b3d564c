# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""board.fd on a board whose uplink reports link speed code 2: the first call of entry 4 resets
the board, so the boot never gets past it (QEMU runs with -no-reboot and exits)."""
import unittest

from boardcase import BoardBootCase
from boardfacts import Setup
from prediction import PredictsTheDriver


class UplinkResetBoot(PredictsTheDriver, BoardBootCase):
    CONFIG = "uplink-gen2"
    RESETS = True
    # Its locator names no bus set: selector 0, the locator's own low 16 bits name the bridge.
    BOARD_CHECK_NOTES = ("token-107-offset", "locator-selector-out-of-range")
    UNTIL = "exit"
    COMMANDS = ()

    def test_the_board_resets_in_the_first_entry_4_call(self):
        self.assertEqual(self.boot.status, 0,
                         f"QEMU did not leave through the reset\n{self.explain()}")
        self.assertEqual(self.board[-1],
                         "lan: calling entry 4 (uplink 17:00.0 link status 0x12, speed code 2)")
        self.assertEqual(sum(line.startswith("lan: calling entry 4") for line in self.board), 1)
        self.assertNotIn("UEFI Interactive Shell", self.boot.text)
        self.assertNotIn("BdsDxe: starting", self.boot.text)

    def test_everything_before_the_call_still_happened(self):
        self.assertLinesInOrder([
            r"platform: configuration 'uplink-gen2' from opt/board/config .*",
            r"platform: uplink 17:00\.0 link status answered as 0x12 by the board",
            r"platform: register-access protocol installed by BoardRegisterAccessDxe, the board in "
            r"front: 0x0",
            r"dispatch: BoardServicesDxe published the board services protocol",
            r"boot: end of DXE: .*",
            rf'setup: hide form "{Setup.Form}" item {Setup.VariantSetItem}',
            r"lan: calling entry 4 .*",
        ])
        # The SMBIOS pass comes with the shipped trigger at the same end of DXE, before entry 4.
        self.assertLinesInOrder([
            r"dispatch: BoardServicesDxe published the board services protocol",
            r"smbios: clean-up trigger installed at end of DXE .*",
            r"smbios: delete handle 0x0028: removed",
            r"lan: calling entry 4 .*",
        ])


if __name__ == "__main__":
    unittest.main()

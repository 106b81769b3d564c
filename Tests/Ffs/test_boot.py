# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""A board made from loose files in EDK2's form is the stock board: the drivers' files (the board
services driver, the PCD bridge dispatched before it, the board's platform driver, the
register-access module dispatched after that, and the shipped SMBIOS editing and clean-up trigger
modules) are written by hand in the test (State 0x07, as EDK2's GenFfs writes them) and placed by
the packer,
and the flash image they make is build/board.fd byte for byte. That image is the one the board
boots (Board.VariantSet and the others) to the shell's banner, through the boot manager, with the
board services driver dispatched on the way; so the board from EDK2's form boots as far, without
a boot of its own.
"""
import os
import unittest

from boardfacts import Module
from testkit import (DRIVER_GUID, PCD_PROTOCOL, PLATFORM_GUID, PLATFORM_MODULES,
                     PLATFORM_PROTOCOLS, REGISTER_ACCESS_PROTOCOL, STOCK_CODE_FD, built, ffspack,
                     module_output, scratch)
import edk2form


class BoardFromEdk2FormTest(unittest.TestCase):
    def test_board_from_edk2_form_files_is_the_board_that_boots(self):
        with scratch("board-form-") as tmp:
            files = []
            for guid, name, protocols, efi in [
                    (DRIVER_GUID, "BoardServicesDxe", [PCD_PROTOCOL, REGISTER_ACCESS_PROTOCOL],
                     "BoardServicesDxe.efi"),
                    (Module.BridgeFile, Module.BridgeName,
                     edk2form.depex_order(edk2form.DEPEX_BEFORE, DRIVER_GUID),
                     f"Platform/{Module.BridgeName}.efi"),
                    (PLATFORM_GUID, "BoardPlatformDxe", PLATFORM_PROTOCOLS,
                     "Board/PlatformDxe/BoardPlatformDxe.efi"),
                    (Module.RegisterAccessFile, Module.RegisterAccessName,
                     edk2form.depex_order(edk2form.DEPEX_AFTER, PLATFORM_GUID),
                     f"Platform/{Module.RegisterAccessName}.efi")] + [
                        (guid, name, needs, module_output(name, ".efi"))
                        for name, guid, needs in PLATFORM_MODULES]:
                files.append(os.path.join(tmp, name + ".ffs"))
                with open(files[-1], "wb") as f:
                    f.write(edk2form.driver_file(guid, name, protocols, built(efi)))
            board = os.path.join(tmp, "board.fd")
            run = ffspack("board", "--base", STOCK_CODE_FD, "-o", board, *files)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(board, "rb") as f:
                made = f.read()
        self.assertTrue(made == built("board.fd"),
                        "the board from EDK2-form files differs from build/board.fd")


if __name__ == "__main__":
    unittest.main()

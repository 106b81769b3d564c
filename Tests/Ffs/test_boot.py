"""A board made from loose files in EDK2's form boots as far as the stock one, and the driver runs.

The two drivers' files are written by hand in the test (State 0x07, as EDK2's GenFfs writes them),
placed by the packer, and booted on the emulated board: to the shell's banner, so through the boot
manager, with the board services driver dispatched on the way.
"""
import os
import unittest

import boardboot
from testkit import (DRIVER_GUID, PCD_PROTOCOL, PLATFORM_GUID, PLATFORM_PROTOCOLS,
                     REGISTER_ACCESS_PROTOCOL, STOCK_CODE_FD, built, ffspack, scratch, work_folder)
import edk2form

DISPATCHED = "[board] dispatch: BoardServicesDxe published the board services protocol"
LIMIT_SECONDS = 90  # generous: the machine may be busy; a healthy boot takes under 10 s


class BoardBootTest(unittest.TestCase):
    def test_board_from_edk2_form_files_reaches_the_shell(self):
        with scratch("board-boot-") as tmp:
            files = []
            for guid, name, protocols, efi in [
                    (DRIVER_GUID, "BoardServicesDxe", [PCD_PROTOCOL, REGISTER_ACCESS_PROTOCOL],
                     "BoardServicesDxe.efi"),
                    (PLATFORM_GUID, "BoardPlatformDxe", PLATFORM_PROTOCOLS,
                     "Board/PlatformDxe/BoardPlatformDxe.efi")]:
                files.append(os.path.join(tmp, name + ".ffs"))
                with open(files[-1], "wb") as f:
                    f.write(edk2form.driver_file(guid, name, protocols, built(efi)))
            board = os.path.join(tmp, "board.fd")
            run = ffspack("board", "--base", STOCK_CODE_FD, "-o", board, *files)
            self.assertEqual(run.returncode, 0, run.stderr)
            boot = boardboot.boot(board, until="banner", timeout=LIMIT_SECONDS,
                                  work=work_folder("FfsPack.BoardBoots"))
        self.assertIsNotNone(boot.shell_seconds, f"serial log:\n{boot.text[-2000:]}")
        self.assertIn(DISPATCHED, boot.text)


if __name__ == "__main__":
    unittest.main()

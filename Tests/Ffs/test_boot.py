"""A board made from loose files in EDK2's form boots as far as the stock one, and the driver runs.

The two drivers' files are written by hand in the test (State 0x07, as EDK2's GenFfs writes them),
placed by the packer, and booted: to the shell, through the boot manager, with the board services
driver dispatched on the way.
"""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from fixtures import (DRIVER_GUID, PCD_PROTOCOL, PLATFORM_GUID, REGISTER_ACCESS_PROTOCOL, built,
                      ffspack)
from test_board import STOCK, read
import edk2form

STOCK_VARS = os.environ.get("OVMF_VARS_FD", "/usr/share/OVMF/OVMF_VARS_4M.fd")
# The shell's banner: every driver was dispatched and the boot manager ran.
REACHED = b"UEFI Interactive Shell"
DISPATCHED = b"[board] dispatch: BoardServicesDxe published the board services protocol"
LIMIT_SECONDS = 90  # generous: the machine may be busy; a healthy boot takes under 10 s


class BoardBootTest(unittest.TestCase):
    def test_board_from_edk2_form_files_reaches_the_shell(self):
        with tempfile.TemporaryDirectory(prefix="board-boot-") as tmp:
            files = []
            for guid, name, protocols, efi in [
                    (DRIVER_GUID, "BoardServicesDxe", [PCD_PROTOCOL, REGISTER_ACCESS_PROTOCOL],
                     "BoardServicesDxe.efi"),
                    (PLATFORM_GUID, "BoardPlatformDxe", [PCD_PROTOCOL],
                     "Board/PlatformDxe/BoardPlatformDxe.efi")]:
                files.append(os.path.join(tmp, name + ".ffs"))
                with open(files[-1], "wb") as f:
                    f.write(edk2form.driver_file(guid, name, protocols, built(efi)))
            board = os.path.join(tmp, "board.fd")
            run = ffspack("board", "--base", STOCK, "-o", board, *files)
            self.assertEqual(run.returncode, 0, run.stderr)
            vars_copy = os.path.join(tmp, "vars.fd")
            shutil.copyfile(STOCK_VARS, vars_copy)
            serial = os.path.join(tmp, "serial.txt")
            qemu = subprocess.Popen(
                ["qemu-system-x86_64", "-machine", "q35", "-m", "256", "-nographic",
                 "-no-reboot", "-net", "none", "-monitor", "none",
                 "-drive", f"if=pflash,format=raw,readonly=on,file={board}",
                 "-drive", f"if=pflash,format=raw,file={vars_copy}",
                 "-serial", f"file:{serial}"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            try:
                deadline = time.monotonic() + LIMIT_SECONDS
                while time.monotonic() < deadline and qemu.poll() is None:
                    if os.path.exists(serial) and REACHED in read(serial):
                        break
                    time.sleep(0.2)
            finally:
                qemu.kill()
                _, err = qemu.communicate()
            log = read(serial) if os.path.exists(serial) else b""
            self.assertIn(REACHED, log, f"serial log:\n{log[-2000:]!r}\nqemu: {err[-500:]!r}")
            self.assertIn(DISPATCHED, log)


if __name__ == "__main__":
    unittest.main()

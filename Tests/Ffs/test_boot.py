"""The board image boots as far as the stock one: to the shell, through the boot manager."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from fixtures import BUILD_DIR, built
from test_board import read

STOCK_VARS = os.environ.get("OVMF_VARS_FD", "/usr/share/OVMF/OVMF_VARS_4M.fd")
# The shell's banner: every driver was dispatched and the boot manager ran.
REACHED = b"UEFI Interactive Shell"
LIMIT_SECONDS = 90  # generous: the machine may be busy; a healthy boot takes under 10 s


class BoardBootTest(unittest.TestCase):
    def test_board_image_reaches_the_shell(self):
        built("board.fd")
        with tempfile.TemporaryDirectory(prefix="board-boot-") as tmp:
            vars_copy = os.path.join(tmp, "vars.fd")
            shutil.copyfile(STOCK_VARS, vars_copy)
            serial = os.path.join(tmp, "serial.txt")
            qemu = subprocess.Popen(
                ["qemu-system-x86_64", "-machine", "q35", "-m", "256", "-nographic",
                 "-no-reboot", "-net", "none", "-monitor", "none",
                 "-drive", f"if=pflash,format=raw,readonly=on,file={BUILD_DIR}/board.fd",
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


if __name__ == "__main__":
    unittest.main()

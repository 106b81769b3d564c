"""One boot per test class, shared by its checks. The build passes its paths in the environment."""
import os
import re
import sys
import unittest

import boardboot

BUILD_DIR = os.environ.get("BOARD_BUILD_DIR", "")
sys.path.insert(0, os.environ.get("FFSPACK_DIR", ""))

BOARD_SERVICES_FILE = "727E67C6-0846-4EBF-BE56-D446E305C957"
PLATFORM_FILE = "0DEE646E-B386-4D6E-951E-768B8B2FFF5A"
BOARD_SERVICES_PROTOCOL = "6B588D7C-C72E-4A78-8858-77E1DA8FC7F7"
SHELL_COMMANDS = (f"dh -p {BOARD_SERVICES_PROTOCOL}", "dh -p LoadedImage")


def image_path(name):
    path = os.path.join(BUILD_DIR, name)
    if not os.path.exists(path):
        raise AssertionError(f"{path} is missing: build first (BOARD_BUILD_DIR names the build)")
    return path


def dxe_file_names(path):
    """The name GUIDs of the files in the image's DXE volume, in volume order."""
    from fwlib import layout, volume
    with open(path, "rb") as f:
        lay = layout.locate(f.read())
    return [f.guid.upper() for f in volume.iter_files(lay.inner, lay.dxe)]


class BoardBootCase(unittest.TestCase):
    IMAGE = "board.fd"
    CONFIG = None
    UNTIL = "shell"
    COMMANDS = SHELL_COMMANDS
    INSPECT = None  # inspect(ask, serial text) at the prompt: see boardboot.boot

    @classmethod
    def setUpClass(cls):
        cls.image = image_path(cls.IMAGE)
        cls.boot = boardboot.boot(cls.image, config=cls.CONFIG, commands=cls.COMMANDS,
                                  until=cls.UNTIL, inspect=cls.INSPECT)
        cls.board = cls.boot.board_lines()

    def explain(self):
        lines = "\n  ".join(line for line in self.board if not line.startswith("lspci: "))
        return f"board's lines:\n  {lines}\nlast output:\n{self.boot.text[-1500:]}"

    def lines(self, category):
        return [line for line in self.board if line.startswith(category + ": ")]

    def index(self, pattern):
        """Position of the first board line matching pattern (a regular expression)."""
        for i, line in enumerate(self.board):
            if re.fullmatch(pattern, line):
                return i
        self.fail(f"no board line matches {pattern!r}\n{self.explain()}")

    def assertLinesInOrder(self, patterns):
        at = -1
        for pattern in patterns:
            found = next((i for i in range(at + 1, len(self.board))
                          if re.fullmatch(pattern, self.board[i])), None)
            self.assertIsNotNone(found,
                                 f"after line {at}, nothing matches {pattern!r}\n{self.explain()}")
            at = found

    def assertReachedShell(self):
        self.assertIsNotNone(self.boot.shell_seconds, f"no shell banner\n{self.explain()}")
        self.assertEqual(self.boot.status, 0, "QEMU did not shut down from the shell")
        self.assertEqual(set(self.boot.replies), set(self.COMMANDS),
                         "a shell command got no prompt back")

    def handles_with_board_services(self):
        reply = self.boot.replies[SHELL_COMMANDS[0]]
        return re.findall(r"^\s*([0-9A-F]+): " + BOARD_SERVICES_PROTOCOL, reply, re.M)

    def loaded_images(self):
        return re.findall(r"LoadedImage\((\w+)\)", self.boot.replies[SHELL_COMMANDS[1]])

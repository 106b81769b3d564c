# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""One boot per test class, shared by its checks, in a work folder named after the class; the
helpers that read the board's lines of a boot."""
import re
import unittest

import boardboot
from testkit import BOARD_SERVICES_PROTOCOL, built_path, work_folder

SHELL_COMMANDS = (f"dh -p {BOARD_SERVICES_PROTOCOL}", "dh -p LoadedImage")


class BoardLines:
    """The board's lines of a boot (board) and its serial text (boot.text), read by category,
    position and order: mixed into the shell boots below and the Linux boots."""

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


class BoardBootCase(BoardLines, unittest.TestCase):
    IMAGE = "board.fd"
    CONFIG = None
    UNTIL = "shell"
    COMMANDS = SHELL_COMMANDS
    INSPECT = None  # inspect(ask, serial text) at the prompt: see boardboot.boot
    OPTION_STARTED = "BdsDxe: starting Boot"  # the boot manager's line as it starts the shell

    @classmethod
    def setUpClass(cls):
        cls.image = built_path(cls.IMAGE)
        cls.boot = boardboot.boot(cls.image, config=cls.CONFIG, commands=cls.COMMANDS,
                                  until=cls.UNTIL, work=work_folder("Board." + cls.__name__),
                                  inspect=cls.INSPECT)
        cls.board = cls.boot.board_lines()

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

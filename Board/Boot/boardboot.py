# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Boots a flash image on the emulated board and keeps what its serial port showed; drives the
firmware's shell when asked to."""
from __future__ import annotations

import contextlib
import tempfile
from dataclasses import dataclass, field

import launcher

BOARD_PREFIX = "[board] "
SHELL_BANNER = "UEFI Interactive Shell"
SHELL_COUNTDOWN = "to skip startup.nsh"
SHELL_PROMPT = "Shell> "
CONFIG_ITEM = launcher.CONFIG_ITEM
CONFIGURATIONS = launcher.CONFIGURATIONS


@dataclass
class Boot:
    text: str                     # the serial output without terminal controls
    status: int | None            # QEMU's exit status, None when it had to be stopped
    seconds: float                # QEMU start to its end
    shell_seconds: float | None   # QEMU start to the shell's banner
    prompt_seconds: float | None  # QEMU start to the first prompt
    replies: dict[str, str] = field(default_factory=dict)  # shell command -> what it printed
    inspected: object = None      # what the inspect function found at the prompt

    def board_lines(self) -> list[str]:
        """The board's own lines, prefix removed, in order."""
        return [line[line.index(BOARD_PREFIX) + len(BOARD_PREFIX):]
                for line in self.text.split("\n") if BOARD_PREFIX in line]

    def lines(self) -> list[str]:
        return [line for line in self.text.split("\n") if line.strip()]


def board_check_input(board_lines: list[str]) -> tuple[list[str], list[str]]:
    """The configuration-space dump and the token file the board printed before entry 4 (its
    "lspci: " and "tokens: " lines), as lists of lines, for board-check."""
    dump = [line[len("lspci: "):] for line in board_lines if line.startswith("lspci: ")]
    tokens = [line[len("tokens: "):] for line in board_lines if line.startswith("tokens: ")]
    return dump, tokens


def write_board_check_input(board_lines: list[str], dump_path: str, tokens_path: str) -> None:
    for path, lines in zip((dump_path, tokens_path), board_check_input(board_lines)):
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")


def _run(machine: launcher.Machine, commands, until: str, timeout: float, inspect) -> Boot:
    marks: dict[str, float] = {}
    replies: dict[str, str] = {}
    inspected = None

    def noting_banner(what):
        def check(text):
            if SHELL_BANNER in text and "shell" not in marks:
                marks["shell"] = machine.elapsed()
            return what(text) if callable(what) else what in text
        return check

    def wait(what):
        return machine.wait_for(noting_banner(what), timeout)

    try:
        if until == "banner":
            if wait(SHELL_BANNER):
                machine.process.kill()
        elif until == "shell" and wait(SHELL_COUNTDOWN):
            machine.type("\r")  # any key but escape ends the countdown
            if wait(SHELL_PROMPT):
                marks["prompt"] = machine.elapsed()
                for command in commands:
                    before = machine.text()
                    machine.type(command + "\r")
                    shown = before.count(SHELL_PROMPT)
                    if not wait(lambda text, n=shown: text.count(SHELL_PROMPT) > n):
                        break
                    reply = machine.text()[len(before):]
                    replies[command] = reply[:reply.rfind(SHELL_PROMPT)]
                if inspect:
                    with machine.monitor() as ask:
                        inspected = inspect(ask, machine.text())
            machine.type("reset -s\r")
        else:
            wait(lambda text: False)  # until QEMU ends, noting the banner if it shows
    except OSError:  # the serial pipe or the monitor socket
        pass
    status = machine.finish(timeout)
    return Boot(machine.text(), status, machine.elapsed(), marks.get("shell"),
                marks.get("prompt"), replies, inspected)


def follow(machine: launcher.Machine, commands=(), until: str = "shell",
           timeout: float = 90) -> Boot:
    """Follows a board that is already running to the end boot() would, and shuts it down."""
    return _run(machine, commands, until, timeout, None)


def boot(image: str, config: str | None = None, commands=(), until: str = "shell",
         timeout: float = 90, work: str | None = None, inspect=None) -> Boot:
    """Boots image. until="shell" drives the shell: ends its countdown, runs the commands, calls
    inspect(ask, serial text) to look at the machine through QEMU's monitor (ask(command) runs
    one human-monitor command) while it waits at the prompt, then shuts the machine down;
    until="banner" stops the machine at the shell's banner; until="exit" only waits for QEMU to
    end. work names the boot's folder (default: a temporary one)."""
    with contextlib.ExitStack() as stack:
        if work is None:
            work = stack.enter_context(tempfile.TemporaryDirectory(prefix="board-boot-")) + "/boot"
        plan = launcher.BootPlan(work=work, code=image, qmp=inspect is not None,
                                 fw_cfg={} if config is None else {CONFIG_ITEM: config})
        machine = stack.enter_context(launcher.launch(plan))
        return _run(machine, commands, until, timeout, inspect)

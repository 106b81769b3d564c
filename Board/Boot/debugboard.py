#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Debugs the board services driver on the emulated board with gdb, from before its entry runs.

  debugboard.py [--build DIR] [--image FD] [--break LOCATION] [--config NAME] [--work DIR]
                [--batch COMMAND ...]

The board boots with QEMU's gdbstub on a socket in the work folder and with the board option that
stops the boot once the dispatcher has loaded the driver: the platform driver then prints where
both drivers were loaded and where its release flag is, and spins. gdb attaches, loads
BoardServicesDxe.debug and BoardPlatformDxe.debug at those addresses (the images are linked at
base 0, so the load address is the offset of every section), sets the breakpoint (by default the
first line of entry 4, the LAN query), sets the flag and continues.

Without --batch, gdb's prompt is at the breakpoint; quitting gdb detaches it, and the boot goes on
to the shell, which is then shut down. With --batch, gdb runs the given commands at the
breakpoint, detaches, and the output of gdb and the board's lines are printed.
"""
from __future__ import annotations

import argparse
import os
import re
import signal
import subprocess
import sys
from dataclasses import dataclass

import boardboot
import launcher
from boardfacts import Module

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
GDB = os.environ.get("GDB", "gdb")
WAITING = re.compile(r"debug: waiting for the debugger: BoardServicesDxe at (0x[0-9a-f]+), "
                     r"BoardPlatformDxe at (0x[0-9a-f]+); release flag at (0x[0-9a-f]+)")
# Entry 4's definition, whose first line is where its arguments are live under -Oz.
ENTRY_4 = ("Driver/LanAddress.cpp", re.compile(r"EFI_STATUS EFIAPI GetOnboardLanAddresses\("))


def entry_4_line() -> str:
    """LanAddress.cpp:N, N being the line that defines entry 4."""
    path, definition = ENTRY_4
    with open(os.path.join(SOURCE_DIR, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if definition.match(line):
                return f"{os.path.basename(path)}:{number}"
    raise ValueError(f"{path}: no line defines entry 4")


@dataclass
class Stop:
    """Where the board stopped for the debugger."""
    driver: int    # BoardServicesDxe's load address
    platform: int  # BoardPlatformDxe's
    flag: int      # the byte that releases the board


def gdb_word(text: str) -> str:
    """text as one argument of a gdb command that splits its arguments like a shell (directory,
    add-symbol-file): a path may hold blanks, quotes and backslashes."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def gdb_command(plan: launcher.BootPlan, build: str, stop: Stop, breakpoint: str,
                batch: list[str] | None) -> list[str]:
    """gdb attached to plan's board, both drivers' symbols loaded, at breakpoint once it is hit;
    with batch, those commands run there and gdb detaches and ends. It runs in plan's work folder,
    where the socket is (target remote takes the rest of its line as the name, unquoted, and a
    socket's path holds at most 107 bytes)."""
    symbols = [(os.path.join(build, f"{Module.DriverName}.debug"), stop.driver),
               (os.path.join(build, "Board", "PlatformDxe", f"{Module.PlatformName}.debug"),
                stop.platform)]
    commands = ["set pagination off", "set confirm off", f"directory {gdb_word(SOURCE_DIR)}",
                f"target remote {launcher.GDB_SOCKET}"]
    commands += [f"add-symbol-file {gdb_word(path)} -o {base:#x}" for path, base in symbols]
    commands += [f"break {breakpoint}", f"set var *(unsigned char *){stop.flag:#x} = 1",
                 "continue"]
    if batch is not None:
        commands += batch + ["detach"]
    args = [GDB, "-nx", "-q"] + (["-batch"] if batch is not None else [])
    for command in commands:
        args += ["-ex", command]
    return args


def wait_for_stop(machine: launcher.Machine, timeout: float) -> Stop | None:
    found = None

    def stopped(text):
        nonlocal found
        found = WAITING.search(text)
        return found is not None
    if not machine.wait_for(stopped, timeout):
        return None
    return Stop(*(int(value, 16) for value in found.groups()))


def session(build: str, image: str, work: str, breakpoint: str, batch: list[str] | None,
            config: str | None = None, timeout: float = 120):
    """Boots image stopped for the debugger, runs gdb, then follows the boot to the shell.
    Returns (the boot, gdb's output or None when gdb had the terminal, where it stopped)."""
    fw_cfg = {launcher.DEBUG_WAIT_ITEM: "1"}
    if config is not None:
        fw_cfg[launcher.CONFIG_ITEM] = config
    plan = launcher.BootPlan(work=work, code=image, fw_cfg=fw_cfg, gdbstub=True)
    with launcher.launch(plan) as machine:
        stop = wait_for_stop(machine, timeout)
        if stop is None:
            raise RuntimeError(f"the board never waited for the debugger; its output:\n"
                               f"{machine.text()[-2000:]}")
        command = gdb_command(plan, build, stop, breakpoint, batch)
        if batch is None:
            # Ctrl-C belongs to gdb while it runs.
            previous = signal.signal(signal.SIGINT, signal.SIG_IGN)
            try:
                subprocess.run(command, check=False, cwd=plan.work)
            finally:
                signal.signal(signal.SIGINT, previous)
            output = None
        else:
            run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, cwd=plan.work,
                                 timeout=max(10, timeout - machine.elapsed()))
            output = run.stdout
        return boardboot.follow(machine, timeout=timeout), output, stop


def main(argv: list[str] | None = None) -> int:
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=os.path.join(SOURCE_DIR, "build"),
                   help="the build folder holding the symbol files")
    p.add_argument("--image", help="the flash image (default: BUILD/board.fd)")
    p.add_argument("--break", dest="breakpoint", help="gdb location (default: entry 4)")
    p.add_argument("--config", help="the board's configuration, as for ./run.sh")
    p.add_argument("--work", help="the boot's work folder (default: BUILD/debug-board)")
    p.add_argument("--batch", nargs="*", metavar="COMMAND",
                   help="gdb commands to run at the breakpoint, without a prompt")
    args = p.parse_args(argv)
    image = args.image or os.path.join(args.build, "board.fd")
    work = args.work or os.path.join(args.build, "debug-board")
    breakpoint = args.breakpoint or entry_4_line()
    try:
        boot, output, stop = session(args.build, image, work, breakpoint, args.batch,
                                     args.config)
    except (OSError, RuntimeError, ValueError, subprocess.TimeoutExpired) as e:
        print(f"debugboard: {e}", file=sys.stderr)
        return 1
    print(f"BoardServicesDxe was loaded at {stop.driver:#x}, BoardPlatformDxe at "
          f"{stop.platform:#x}")
    if output is not None:
        print(output, end="")
    print(f"the board's lines from the release on (serial output in {work}/serial.log):")
    lines = boot.board_lines()
    start = next((i for i, line in enumerate(lines) if line.startswith("debug: released")), 0)
    for line in lines[start:]:
        if not line.startswith(("lspci: ", "tokens: ")):
            print(f"  {line}")
    reached = boot.shell_seconds is not None
    print("the boot reached the shell" if reached else "the boot did not reach the shell")
    return 0 if reached else 1


if __name__ == "__main__":
    sys.exit(main())

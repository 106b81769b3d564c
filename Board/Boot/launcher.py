# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The emulated board, described once, and the one way to start it in QEMU.

Every boot starts a Machine: the in-firmware test application (in a work folder it fills with its
boot drive first), and through launch(), which empties the work folder, the boots of board.fd, the
demo and the packer's boot of a board made from loose files. The board is a q35 machine with
256 MiB, no network and no display; its devices:

  00:03.0  root port with a two-function display device below it
  00:05.0  expander bus 0x17, holding
  17:00.0  the uplink root port (ioh3420: link status at 0xA2), nothing below it
  17:02.0  a root port that reserves three more buses, with another two-function display device

(the numbers come from the facts file, Facts/BoardFacts.json, as boardfacts.Board).

Flash is a code image (read-only) and a private copy of the variable store; the serial port is
QEMU's stdio, copied to serial.log in the boot's work folder as it arrives; an isa-debug-exit
device at port 0xF4 lets a test application leave with a status ((value << 1) | 1). A boot may
load a Linux kernel and initramfs through the firmware (QEMU's -kernel/-initrd). Each boot has a
work folder of its own, so boots run side by side; QEMU runs in it and names its sockets there
relative to it (a socket's path holds at most 107 bytes; a deep clone's work folder may not). On
request QEMU's gdbstub listens on a socket in the work folder, and the board stops before the
board services driver runs until a debugger releases it (see debugboard.py).
"""
from __future__ import annotations

import contextlib
import json
import os
import re
import shutil
import socket
import subprocess
import threading
import time
from dataclasses import dataclass, field
from typing import Callable, Iterator

from boardfacts import Board, Uplink

QEMU = os.environ.get("QEMU", "qemu-system-x86_64")
OVMF_CODE_FD = os.environ.get("OVMF_CODE_FD") or "/usr/share/OVMF/OVMF_CODE_4M.fd"
OVMF_VARS_FD = os.environ.get("OVMF_VARS_FD") or "/usr/share/OVMF/OVMF_VARS_4M.fd"

MACHINE = ["-machine", "q35", "-m", "256", "-nodefaults", "-display", "none", "-no-reboot",
           "-net", "none", "-monitor", "none"]


def _devices() -> list[str]:
    """The board's PCI devices, placed where the facts file puts them."""
    root_port, expander_port = Board.LanPorts
    if (root_port.Bus, expander_port.Bus) != (0, Uplink.Bus):
        raise ValueError("the facts file must put the LAN ports on bus 0 and the uplink's bus")
    return [
        f"pcie-root-port,id=lan0,bus=pcie.0,addr={root_port.Device:#x},chassis=1",
        "VGA,bus=lan0,addr=0.0,multifunction=on",
        "secondary-vga,bus=lan0,addr=0.1",
        f"pxb-pcie,id=pxb,bus_nr={Uplink.Bus:#x},bus=pcie.0,addr={Board.ExpanderDevice:#x}",
        f"ioh3420,id=uplink,bus=pxb,addr={Uplink.Device}.{Uplink.Function},chassis=2",
        f"pcie-root-port,id=lan1,bus=pxb,addr={expander_port.Device:#x},chassis=3,"
        f"bus-reserve={Board.ExpanderPortBusReserve}",
        "secondary-vga,bus=lan1,addr=0.0,multifunction=on",
        "secondary-vga,bus=lan1,addr=0.1",
    ]


DEVICES = _devices()
EXIT_DEVICE = "isa-debug-exit,iobase=0xf4,iosize=0x04"
# The board's configuration item, read by its platform driver at power-on, and the names it takes.
CONFIG_ITEM = Board.ConfigItem
CONFIGURATIONS = Board.Configurations
# Present: the platform driver waits for a debugger once the board services driver is loaded.
DEBUG_WAIT_ITEM = Board.DebugWaitItem

# Linux on the board, started by the firmware's own loader from the boot manager (so every DXE
# driver has run): its console on the serial port, quiet, and a panic ends the boot.
LINUX_COMMAND_LINE = "console=ttyS0 quiet panic=-1"

# Terminal controls: colours, cursor moves, screen clears, mode sets.
_CONTROLS = re.compile(r"\x1b\[[0-9;?=]*[A-Za-z]")


def clean(raw: bytes) -> str:
    """Serial bytes as text: terminal controls and carriage returns removed."""
    return _CONTROLS.sub("", raw.decode("latin-1")).replace("\r", "")


# QEMU's sockets, in the boot's work folder.
QMP_SOCKET = "qmp.sock"
GDB_SOCKET = "gdb.sock"


def option_value(path: str) -> str:
    """path as the value of a QEMU option, where a comma would end it: absolute (QEMU runs in the
    work folder), commas doubled."""
    return os.path.abspath(path).replace(",", ",,")


@dataclass
class BootPlan:
    """One boot of the board. Only work is required; everything else has the board's default."""
    work: str                               # the boot's own folder, emptied first
    code: str = OVMF_CODE_FD                # flash code image
    esp: str | None = None                  # folder served as a FAT drive (EFI/BOOT/BOOTX64.EFI)
    fw_cfg: dict[str, str] = field(default_factory=dict)  # extra items: name -> string
    qmp: bool = False                       # a QMP socket at work/qmp.sock
    gdbstub: bool = False                   # QEMU's gdbstub on work/gdb.sock
    linux: tuple[str, str] | None = None    # a kernel and an initramfs, loaded by the firmware
    extra: list[str] = field(default_factory=list)        # further QEMU arguments

    def __post_init__(self):
        self.work = os.path.abspath(self.work)

    @property
    def qmp_socket(self) -> str:
        return os.path.join(self.work, QMP_SOCKET)

    @property
    def gdb_socket(self) -> str:
        return os.path.join(self.work, GDB_SOCKET)

    @property
    def serial_log(self) -> str:
        return os.path.join(self.work, "serial.log")


def command(plan: BootPlan, vars_copy: str) -> list[str]:
    """The QEMU command line for plan, its variable store at vars_copy, to run in plan's work
    folder."""
    args = [QEMU, *MACHINE, "-serial", "stdio",
            "-drive", f"if=pflash,format=raw,readonly=on,file={option_value(plan.code)}",
            "-drive", f"if=pflash,format=raw,file={option_value(vars_copy)}",
            "-device", EXIT_DEVICE]
    for device in DEVICES:
        args += ["-device", device]
    if plan.esp is not None:
        args += ["-drive", f"format=raw,file=fat:rw:{option_value(plan.esp)}"]
    for name, value in plan.fw_cfg.items():
        args += ["-fw_cfg", f"name={name},string={value}"]
    if plan.linux is not None:
        kernel, initramfs = plan.linux
        args += ["-kernel", kernel, "-initrd", initramfs, "-append", LINUX_COMMAND_LINE]
    if plan.qmp:
        args += ["-qmp", f"unix:{QMP_SOCKET},server=on,wait=off"]
    if plan.gdbstub:
        args += ["-chardev", f"socket,id=gdbstub,path={GDB_SOCKET},server=on,wait=off",
                 "-gdb", "chardev:gdbstub"]
    return args + plan.extra


class Machine:
    """A running board: its serial output as it arrives, keys for its serial input."""

    def __init__(self, plan: BootPlan):
        for path, what in ((plan.code, "flash code image"), (OVMF_VARS_FD, "variable store")):
            if not os.path.isfile(path):
                raise FileNotFoundError(f"no {what} at {path}")
        if shutil.which(QEMU) is None:
            raise FileNotFoundError(f"{QEMU} is not installed")
        self.plan = plan
        vars_copy = os.path.join(plan.work, "vars.fd")
        shutil.copyfile(OVMF_VARS_FD, vars_copy)
        self.args = command(plan, vars_copy)
        self._raw = bytearray()
        self._lock = threading.Lock()
        self._log = open(plan.serial_log, "wb")
        self.start = time.monotonic()
        # With a debugger on the terminal, its Ctrl-C must reach the debugger alone.
        self.process = subprocess.Popen(self.args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, cwd=plan.work,
                                        start_new_session=plan.gdbstub)
        self._stderr = b""
        self._pumps = [threading.Thread(target=self._pump, daemon=True),
                       threading.Thread(target=self._pump_stderr, daemon=True)]
        for pump in self._pumps:
            pump.start()

    def _pump(self) -> None:
        while chunk := self.process.stdout.read1(4096):
            with self._lock:
                self._raw.extend(chunk)
            self._log.write(chunk)
            self._log.flush()

    def _pump_stderr(self) -> None:
        self._stderr = self.process.stderr.read()

    def elapsed(self) -> float:
        return time.monotonic() - self.start

    def text(self) -> str:
        with self._lock:
            return clean(bytes(self._raw))

    def type(self, keys: str) -> None:
        # One key at a time: the emulated UART holds only a few characters.
        for key in keys:
            self.process.stdin.write(key.encode())
            self.process.stdin.flush()
            time.sleep(0.02)

    def send(self, text: str) -> None:
        """Text for a guest that reads its console under interrupts: QEMU takes it from the
        pipe as fast as the emulated UART has room."""
        self.process.stdin.write(text.encode())
        self.process.stdin.flush()

    def wait_for(self, what, timeout: float) -> bool:
        """Waits until what (text, or a function of the text) shows, QEMU ends or timeout
        seconds from the start pass; says whether it showed."""
        def seen() -> bool:
            text = self.text()
            return what(text) if callable(what) else what in text
        while self.elapsed() < timeout and self.process.poll() is None:
            if seen():
                return True
            time.sleep(0.05)
        return seen()

    def finish(self, timeout: float) -> int | None:
        """Waits for QEMU to end, at most until timeout seconds from the start, then stops it.
        Returns its exit status, or None when it had to be stopped."""
        try:
            self.process.wait(timeout=max(0.1, timeout - self.elapsed()))
        except subprocess.TimeoutExpired:
            pass
        stopped = self.process.poll() is None
        self._stop()
        return None if stopped else self.process.returncode

    def _stop(self) -> None:
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        for pump in self._pumps:
            pump.join(timeout=5)  # the last bytes QEMU wrote
        if not self._log.closed:
            self._log.close()
            with open(os.path.join(self.plan.work, "qemu.out"), "wb") as f:
                f.write(self._stderr)

    @contextlib.contextmanager
    def monitor(self, timeout: float = 30) -> Iterator[Callable[[str], str]]:
        """A QMP session on a board launched with qmp=True: yields ask(command), which runs one
        human-monitor command and returns QEMU's answer."""
        with socket.socket(socket.AF_UNIX) as s:
            s.settimeout(timeout)
            # Through the folder's descriptor: the socket's full path may be too long to connect.
            folder = os.open(self.plan.work, os.O_PATH)
            try:
                s.connect(f"/proc/self/fd/{folder}/{QMP_SOCKET}")
            finally:
                os.close(folder)
            stream = s.makefile("rwb")

            def call(execute: str, **arguments) -> object:
                stream.write(json.dumps({"execute": execute, "arguments": arguments}).encode()
                             + b"\n")
                stream.flush()
                while True:  # events may come first
                    reply = json.loads(stream.readline())
                    if "error" in reply:
                        raise RuntimeError(f"QMP {execute}: {reply['error']}")
                    if "return" in reply:
                        return reply["return"]

            json.loads(stream.readline())  # the greeting
            call("qmp_capabilities")
            yield lambda command: call("human-monitor-command", **{"command-line": command})

    def __enter__(self) -> Machine:
        return self

    def __exit__(self, *exc) -> None:
        self._stop()  # never leaves QEMU behind, whatever went wrong

    def stderr(self) -> str:
        return self._stderr.decode("latin-1")


def launch(plan: BootPlan) -> Machine:
    """Starts the board for plan in a fresh work folder."""
    shutil.rmtree(plan.work, ignore_errors=True)
    os.makedirs(plan.work)
    return Machine(plan)

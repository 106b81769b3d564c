"""Boots a flash image on the emulated board and keeps what its serial port showed.

The board is the one the in-firmware tests run on (Tests/Firmware/run-firmware-boot.sh): a root
port at 00:03.0 with a two-function display device, an expander bus 0x17 with the uplink root port
at 17:00.0 and a root port at 17:02.0 that reserves three more buses, with another two-function
device. The serial port is QEMU's stdio, so the shell can be driven as well as read.
"""
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass, field

QEMU = os.environ.get("QEMU", "qemu-system-x86_64")
OVMF_VARS = os.environ.get("OVMF_VARS_FD", "/usr/share/OVMF/OVMF_VARS_4M.fd")
CONFIG_ITEM = "opt/board/config"
BOARD_PREFIX = "[board] "
SHELL_BANNER = "UEFI Interactive Shell"
SHELL_COUNTDOWN = "to skip startup.nsh"
SHELL_PROMPT = "Shell> "

TOPOLOGY = [
    "-device", "pcie-root-port,id=lan0,bus=pcie.0,addr=0x3,chassis=1",
    "-device", "VGA,bus=lan0,addr=0.0,multifunction=on",
    "-device", "secondary-vga,bus=lan0,addr=0.1",
    "-device", "pxb-pcie,id=pxb17,bus_nr=0x17,bus=pcie.0,addr=0x5",
    "-device", "ioh3420,id=uplink,bus=pxb17,addr=0.0,chassis=2",
    "-device", "pcie-root-port,id=lan1,bus=pxb17,addr=0x2,chassis=3,bus-reserve=3",
    "-device", "secondary-vga,bus=lan1,addr=0.0,multifunction=on",
    "-device", "secondary-vga,bus=lan1,addr=0.1",
]

# Terminal controls: colours, cursor moves, screen clears, mode sets.
_CONTROLS = re.compile(r"\x1b\[[0-9;?=]*[A-Za-z]")


def clean(raw):
    return _CONTROLS.sub("", raw.decode("latin-1")).replace("\r", "")


@dataclass
class Boot:
    text: str                     # the serial output without terminal controls
    status: int | None            # QEMU's exit status, None when it had to be stopped
    seconds: float                # QEMU start to its end
    shell_seconds: float | None   # QEMU start to the shell's banner
    prompt_seconds: float | None  # QEMU start to the first prompt
    replies: dict = field(default_factory=dict)  # shell command -> what it printed
    inspected: object = None      # what the inspect function found at the prompt

    def board_lines(self):
        """The board's own lines, prefix removed, in order."""
        return [line[line.index(BOARD_PREFIX) + len(BOARD_PREFIX):]
                for line in self.text.split("\n") if BOARD_PREFIX in line]

    def lines(self):
        return [line for line in self.text.split("\n") if line.strip()]


class _Serial:
    """Collects QEMU's stdout in the background; the shell reads keys from its stdin."""

    def __init__(self, process):
        self.process = process
        self.raw = bytearray()
        self.lock = threading.Lock()
        self.pump = threading.Thread(target=self._pump, daemon=True)
        self.pump.start()

    def _pump(self):
        while chunk := self.process.stdout.read1(4096):
            with self.lock:
                self.raw.extend(chunk)

    def text(self):
        with self.lock:
            return clean(bytes(self.raw))

    def type(self, keys):
        # One key at a time: the emulated UART holds only a few characters.
        for key in keys:
            self.process.stdin.write(key.encode())
            self.process.stdin.flush()
            time.sleep(0.02)


def _inspect(path, inspect, text, timeout):
    """Calls inspect(ask, text) with ask(command) running one human-monitor command through the
    QMP socket at path and returning QEMU's answer; returns what inspect returns."""
    with socket.socket(socket.AF_UNIX) as s:
        s.settimeout(timeout)
        s.connect(path)
        stream = s.makefile("rwb")

        def call(execute, **arguments):
            stream.write(json.dumps({"execute": execute, "arguments": arguments}).encode() + b"\n")
            stream.flush()
            while True:  # events may come first
                reply = json.loads(stream.readline())
                if "error" in reply:
                    raise RuntimeError(f"QMP {execute}: {reply['error']}")
                if "return" in reply:
                    return reply["return"]

        json.loads(stream.readline())  # the greeting
        call("qmp_capabilities")
        return inspect(lambda command: call("human-monitor-command", **{"command-line": command}),
                       text)


def boot(image, config=None, commands=(), until="shell", timeout=90, inspect=None):
    """Boots image. until="shell" drives the shell: ends its countdown, runs the commands, calls
    inspect (see _inspect) to look at the machine through QEMU's monitor while it waits at the
    prompt, then shuts the machine down; until="exit" only waits for QEMU to end."""
    with tempfile.TemporaryDirectory(prefix="board-boot-") as tmp:
        vars_copy = os.path.join(tmp, "vars.fd")
        shutil.copyfile(OVMF_VARS, vars_copy)
        args = [QEMU, "-machine", "q35", "-m", "256", "-nodefaults", "-display", "none",
                "-no-reboot", "-net", "none", "-monitor", "none", "-serial", "stdio",
                "-drive", f"if=pflash,format=raw,readonly=on,file={image}",
                "-drive", f"if=pflash,format=raw,file={vars_copy}", *TOPOLOGY]
        if config is not None:
            args += ["-fw_cfg", f"name={CONFIG_ITEM},string={config}"]
        qmp = os.path.join(tmp, "qmp.sock")
        if inspect:
            args += ["-qmp", f"unix:{qmp},server=on,wait=off"]
        start = time.monotonic()
        process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        serial = _Serial(process)
        marks = {}
        replies = {}
        inspected = None

        def seen(what):
            text = serial.text()
            if SHELL_BANNER in text and "shell" not in marks:
                marks["shell"] = time.monotonic() - start
            return what(text) if callable(what) else what in text

        def wait(what):
            while time.monotonic() - start < timeout and process.poll() is None:
                if seen(what):
                    return True
                time.sleep(0.05)
            return seen(what)

        try:
            if until == "shell" and wait(SHELL_COUNTDOWN):
                serial.type("\r")  # any key but escape ends the countdown
                if wait(SHELL_PROMPT):
                    marks["prompt"] = time.monotonic() - start
                    for command in commands:
                        before = serial.text()
                        serial.type(command + "\r")
                        shown = before.count(SHELL_PROMPT)
                        if not wait(lambda text, n=shown: text.count(SHELL_PROMPT) > n):
                            break
                        reply = serial.text()[len(before):]
                        replies[command] = reply[:reply.rfind(SHELL_PROMPT)]
                    if inspect:
                        inspected = _inspect(qmp, inspect, serial.text(), timeout=30)
                serial.type("reset -s\r")
            else:
                wait(lambda text: False)  # until QEMU ends, noting the banner if it shows
            process.wait(timeout=max(1, timeout - (time.monotonic() - start)))
        except (subprocess.TimeoutExpired, OSError):  # OSError: the pipe or the monitor socket
            pass
        finally:
            if process.poll() is None:
                process.kill()
            process.wait()
        seconds = time.monotonic() - start
        status = process.returncode if process.returncode >= 0 else None
        serial.pump.join(timeout=5)  # the last bytes QEMU wrote
        return Boot(serial.text(), status, seconds, marks.get("shell"), marks.get("prompt"),
                    replies, inspected)

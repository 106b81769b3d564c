# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Benchmark, not a test: board-check's time on the largest SMBIOS tables it accepts, and on
--after-flash reading back the largest reports those tables give.

    scripts/env.sh python3 -B Tests/BoardCheck/benchmark_reports.py

(scripts/env.sh builds what is out of date and names the build folder: build/ by default).
For each table below, writes a sysfs-shaped folder under BUILD_DIR/Tests/BoardCheck, runs the
field build of board-check --live --json on it (the report before the flash), then
--after-flash on that report against the same folder, and prints the table's and the report's
sizes, both exit statuses and both wall times. The tables fill the table limit (1 MiB) in the
two ways that make the report largest: type 40 structures of one header each, as many as
16-bit handles number (the most structures), and type 9 structures whose strings are control
bytes (each written as a six-character JSON escape); for the matching, the same many
structures with their order reversed after the flash; and the first report padded with a member
of blanks up to the report limit (17 MiB), the largest report --after-flash accepts, or with an
object of 600,000 members (the duplicate-name check) within it. The board
is not flashed between the two runs, so the check finds the ACPI decode off (exit 1); the
warnings' codes are printed. The files are removed afterwards.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_DIR = os.environ.get("BUILD_DIR")
if not BUILD_DIR:
    sys.exit("benchmark_reports.py: no BUILD_DIR; run it through scripts/env.sh")
sys.path.insert(0, HERE)

from board import Board  # noqa: E402
from boardfacts import Smbios  # noqa: E402
from sysfs import MACS, pci_files, smbios_files, structure  # noqa: E402

TABLE_LIMIT = 1 << 20
REPORT_LIMIT = 17 << 20
KEYS = 600_000
BOARD_CHECK = os.path.join(BUILD_DIR, "board-check")
END = structure(127, 0xFFFE)


def most_structures():
    """65,534 type 40 structures of a header and two zeros each: a handle for every one."""
    return [structure(Smbios.AdditionalInformation, handle) for handle in range(0xFFFE)]


def longest_strings():
    """Type 9 structures whose 255 strings are 250 control bytes each, up to the limit."""
    one = structure(Smbios.SystemSlots, 0, b"", (b"\x01".decode() * 250,) * 255)
    return [structure(Smbios.SystemSlots, handle, b"", (b"\x01".decode() * 250,) * 255)
            for handle in range((TABLE_LIMIT - len(END)) // len(one))]


def write(folder, files):
    for name, content in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            if hasattr(content, "pieces"):  # a Sparse file
                f.truncate(content.size)
                for at, piece in content.pieces.items():
                    f.seek(at)
                    f.write(piece)
            else:
                f.write(content.encode() if isinstance(content, str) else content)


def timed(args):
    start = time.monotonic()
    result = subprocess.run([BOARD_CHECK, *args], capture_output=True)
    return result, time.monotonic() - start


def measure(name, before, after, pad=False):
    board = Board()
    with tempfile.TemporaryDirectory(dir=os.path.join(BUILD_DIR, "Tests", "BoardCheck"),
                                     prefix="bench-") as folder:
        sysfs = os.path.join(folder, "sys")
        pci = pci_files(board, MACS)
        write(folder, {"board.tokens": board.token_text()})
        write(sysfs, {**pci, **smbios_files(before + [END])})
        live, live_time = timed(["--tokens", os.path.join(folder, "board.tokens"), "--live",
                                 "--sysfs-root", sysfs, "--read-device-memory", "--json"])
        report = os.path.join(folder, "before.json")
        text = live.stdout
        if pad == "keys":  # an object of many members, each name checked against the others
            text = text.rstrip()[:-1] + b', "padding": {' + b", ".join(
                b'"k%d": %d' % (i, i) for i in range(KEYS)) + b"}}\n"
        if pad == "blanks":  # a member of blanks, the report then exactly at the limit
            text = text.rstrip()[:-1] + b', "padding": "'
            text += b" " * (REPORT_LIMIT - len(text) - 3) + b'"}\n'
        write(folder, {"before.json": text})
        write(sysfs, smbios_files(after + [END]))
        check, check_time = timed(["--after-flash", report, "--sysfs-root", sysfs, "--json"])
        table = sum(len(s) for s in before) + len(END)
        print(f"{name}: table {table} bytes, --live exit {live.returncode} in {live_time:.2f} s; "
              f"report {len(text)} bytes, --after-flash exit {check.returncode} in "
              f"{check_time:.2f} s")
        if check.returncode == 1:
            codes = sorted({w["code"] for w in json.loads(check.stdout)["warnings"]})
            print("  warnings: " + ", ".join(codes))
        for result in (live, check):
            if result.returncode == 2:
                print("  refused: " + result.stderr.decode(errors="replace").strip())


def main():
    many = most_structures()
    measure("65,534 type 40 structures", many, many)
    measure("65,534 type 40 structures, reordered after", many, many[::-1])
    measure("65,534 type 40 structures, the report padded to its limit", many, many,
            pad="blanks")
    measure(f"65,534 type 40 structures, the report padded with {KEYS:,} members", many, many,
            pad="keys")
    strings = longest_strings()
    measure(f"{len(strings)} type 9 structures of control-byte strings", strings, strings)


if __name__ == "__main__":
    main()

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Benchmark, not a test: board-check's peak memory and time on the largest dump it accepts.

    scripts/env.sh python3 -B Tests/BoardCheck/benchmark_memory.py
    BUILD_DIR=DIR scripts/env.sh python3 -B Tests/BoardCheck/benchmark_memory.py

(scripts/env.sh builds what is out of date and names the build folder: build/ by default).
Writes, under BUILD_DIR/Tests/BoardCheck, the ordinary test board alone, then padded up to just
below the dump limit (64 MiB) with 4096-byte functions (the most bytes) and with 256-byte ones
(the most functions), and the first of those with its last line broken; runs the field build of
board-check on each and prints its peak resident memory and wall time (from /usr/bin/time). The
files are removed afterwards.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_DIR = os.environ.get("BUILD_DIR")
if not BUILD_DIR:
    sys.exit("benchmark_memory.py: no BUILD_DIR; run it through scripts/env.sh")
sys.path.insert(0, HERE)

from board import ECAM, Board  # noqa: E402
from dumps import Function  # noqa: E402

DUMP_LIMIT = 64 << 20
BOARD_CHECK = os.path.join(BUILD_DIR, "board-check")
TIME = "/usr/bin/time"  # Debian's time package (scripts/install-deps.sh)


def filler(size):
    """Functions of size bytes at places the board does not use: buses 0x20 up of segment 0,
    then other segments (whose functions are checked, then left out)."""
    for domain in range(0x10000):
        for bus in range(0x20 if domain == 0 else 0, 0x100):
            for device in range(32):
                for function in range(8):
                    yield Function(bus, device, function, 0x10008086 | (device << 16), size=size,
                                   class_code=0x0880).text(domain=domain)


def measured(args):
    """(exit status, peak resident KiB, seconds) of one board-check run, through /usr/bin/time:
    a child started from this process would count this process's memory as its own peak."""
    work = os.path.join(BUILD_DIR, "Tests", "BoardCheck")
    with tempfile.NamedTemporaryFile("r", dir=work) as out:
        run = subprocess.run([TIME, "-f", "%M %e", "-o", out.name, BOARD_CHECK, *args],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        peak, seconds = out.read().split()[-2:]
    return run.returncode, int(peak), float(seconds)


def main():
    board = Board()
    base = board.dump_text()
    with tempfile.TemporaryDirectory(dir=os.path.join(BUILD_DIR, "Tests", "BoardCheck"),
                                     prefix="benchmark-") as folder:
        tokens = os.path.join(folder, "board.tokens")
        with open(tokens, "w") as f:
            f.write(board.token_text())
        small = os.path.join(folder, "small.dump")
        with open(small, "w") as f:
            f.write(base)
        runs = [("the ordinary board alone", small)]
        for function_size in (4096, 256):
            large = os.path.join(folder, f"large-{function_size}.dump")
            size, functions = len(base), 0
            with open(large, "w") as f:
                f.write(base)
                for text in filler(function_size):
                    if size + len(text) + 1 > DUMP_LIMIT:
                        break
                    f.write("\n" + text)
                    size += len(text) + 1
                    functions += 1
            runs.append((f"+ {functions} functions of {function_size} bytes ({size} bytes)",
                         large))
        broken = os.path.join(folder, "broken.dump")
        with open(runs[1][1]) as f, open(broken, "w") as out:
            text = f.read()
            out.write(text[:text.rstrip("\n").rfind("\n") + 1] + "ff0: zz\n")
        runs.append(("the first large one with its last line broken", broken))

        print(f"dump limit {DUMP_LIMIT} bytes")
        print(f"{'run':56} {'exit':>4} {'peak RSS':>12} {'time':>8}")
        for name, dump in runs:
            status, peak, seconds = measured(["--tokens", tokens, "--dump", dump, "--ecam-base",
                                              hex(ECAM), "--json"])
            print(f"{name:56} {status:>4} {peak / 1024:>9.1f} MiB {seconds:>7.2f}s")
    print("(besides RSS: libpci reads the checked dump from an in-memory file about as large as "
          "the dump)")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Measures the board image against the stock one: boot time on the same emulated board, booted
alternately, and the sizes that adding our files changed.

  scripts/env.sh python3 -B scripts/bench-boot.py build/board.fd [--stock OVMF_CODE.fd] [--runs N]

Boot time is QEMU's start to the shell's banner (every driver dispatched, the boot manager done),
and to the prompt. Not a test: the numbers depend on the machine. A developer's command beside the
other benchmark: it boots through the board's launcher and reads the images with the packer's
library, which the board itself never imports.
"""
import argparse
import statistics
import sys

import boardboot
import launcher
from fwlib import layout, volume


def sizes(path):
    with open(path, "rb") as f:
        image = f.read()
    lay = layout.locate(image)
    dxe_used, _ = volume.free_space(lay.inner, lay.dxe)
    outer_used, _ = volume.free_space(image, lay.volume)
    return {"stream": len(lay.stream),
            "dxe free": lay.dxe.offset + lay.dxe.length - dxe_used,
            "flash free": lay.volume.offset + lay.volume.length - outer_used}


def summary(values):
    return (f"median {statistics.median(values):5.2f} s  min {min(values):5.2f}  "
            f"max {max(values):5.2f}  (n={len(values)})")


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("board")
    p.add_argument("--stock", default=launcher.OVMF_CODE_FD)
    p.add_argument("--runs", type=int, default=5)
    args = p.parse_args(argv)
    images = {"stock": args.stock, "board": args.board}
    banner = {name: [] for name in images}
    prompt = {name: [] for name in images}
    for run in range(args.runs):
        for name, path in images.items():
            boot = boardboot.boot(path)
            if boot.shell_seconds is None or boot.prompt_seconds is None:
                print(f"run {run + 1}: {name} did not reach the shell", file=sys.stderr)
                return 1
            banner[name].append(boot.shell_seconds)
            prompt[name].append(boot.prompt_seconds)
            print(f"run {run + 1}: {name:5} banner {boot.shell_seconds:5.2f} s, "
                  f"prompt {boot.prompt_seconds:5.2f} s", flush=True)
    print("\nQEMU start to the shell's banner:")
    for name in images:
        print(f"  {name:5} {summary(banner[name])}")
    print("QEMU start to the shell's prompt:")
    for name in images:
        print(f"  {name:5} {summary(prompt[name])}")
    before, after = sizes(args.stock), sizes(args.board)
    print("\nSizes (bytes)            stock      board     change")
    for key in before:
        print(f"  {key:18} {before[key]:>10,} {after[key]:>10,} {after[key] - before[key]:>+10,}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Boots an application on the emulated board, the stock firmware's boot manager starting it from
the board's drive, and waits for it to leave through the exit port.

  demo.py APP.efi WORKDIR [--timeout S]

The serial log stays in WORKDIR/clean.log. Prints the board's account of what the driver did there
(bootaccount.py) and the boot's seconds (QEMU's start to its exit); exits 0 when the application
left with status 0, else prints the log's last lines and exits 1.
"""
import argparse
import os
import shutil
import sys

import launcher
from bootaccount import application_account

# isa-debug-exit: QEMU leaves with (value << 1) | 1, and an application writes 0 when all is well.
PASSED = 1


def main(argv=None) -> int:
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("app")
    p.add_argument("work")
    p.add_argument("--timeout", type=float, default=90, help="seconds QEMU may run")
    args = p.parse_args(argv)
    esp = os.path.join(args.work, "esp")
    try:
        shutil.rmtree(args.work, ignore_errors=True)
        os.makedirs(os.path.join(esp, "EFI", "BOOT"))
        shutil.copyfile(args.app, os.path.join(esp, "EFI", "BOOT", "BOOTX64.EFI"))
        machine = launcher.Machine(launcher.BootPlan(work=args.work, esp=esp))
    except OSError as e:
        print(f"demo.py: the board could not start: {e}", file=sys.stderr)
        return 1
    with machine:
        status = machine.finish(args.timeout)
    text = machine.text()
    with open(os.path.join(args.work, "clean.log"), "w") as f:
        f.write(text)
    if status != PASSED:
        why = "still running" if status is None else f"QEMU status {status}"
        print(f"demo.py: {why} after {machine.elapsed():.1f} s; last lines of "
              f"{machine.plan.serial_log}:", file=sys.stderr)
        print("\n".join(text.rstrip("\n").split("\n")[-15:]), file=sys.stderr)
        return 1
    print("BoardServicesDxe on an emulated q35 board (OVMF, QEMU without KVM)")
    print(application_account(text, machine.elapsed()))
    return 0


if __name__ == "__main__":
    sys.exit(main())

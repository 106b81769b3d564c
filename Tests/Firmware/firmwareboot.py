#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Boots the in-firmware test application once on the emulated board and judges the run from
QEMU's exit status and the serial log.

  firmwareboot.py APP.efi BOOT WORKDIR [--units "a b"] [--timeout S] [--verbose]

BOOT is main (the board units), reset (link speed 2 must reset the board) or unload (failed
entries, unloaded images). --units runs only those units. The serial log stays in WORKDIR.
Prints one line, "Firmware boot 'BOOT': ..."; exits 0 when the boot passed.
"""
from __future__ import annotations

import argparse
import os
import re
import shutil
import sys

import launcher

DEFAULT_UNITS = {"main": "", "reset": "uplink-reset", "unload": "acpi-memory entry-failure"}
CHECK_LINE = re.compile(r"^(ok  |FAIL|== )")
TALLY = re.compile(r"^(\d+) passed, (\d+) failed$", re.M)
COMPLETE = "@@ board firmware tests complete"


class Failed(Exception):
    pass


def judge(boot: str, text: str, status: int | None, timeout: float) -> str:
    """The verdict line for a finished boot; raises Failed with the reason otherwise."""
    if status is None:
        raise Failed(f"QEMU still running after {timeout:.0f}s (hang or crash)")
    if re.search(r"^FAIL", text, re.M):
        raise Failed("failed checks")
    if boot == "reset":
        # -no-reboot turns the board's reset into QEMU leaving with status 0.
        if status != 0:
            raise Failed(f"QEMU status {status}, not the reset")
        if not re.search(r"^@@ calling entry 4 with link speed code 2", text, re.M):
            raise Failed("the call was never made")
        if re.search(r"^@@ entry 4 returned", text, re.M):
            raise Failed("entry 4 returned: no reset")
        if re.search("^" + COMPLETE, text, re.M):
            raise Failed("the run went on after the reset")
        return "the board reset on link speed code 2"
    if not re.search("^" + COMPLETE, text, re.M):
        raise Failed("no completion sentinel")
    tallies = TALLY.findall(text)
    if not tallies:
        raise Failed("no closing tally")
    passed, failed = map(int, tallies[-1])
    tally = f"{passed} passed, {failed} failed"
    # isa-debug-exit: the application writes 0 when every check passed.
    if status != 1:
        raise Failed(f"QEMU status {status} (tally: {tally})")
    if failed != 0 or passed == 0:
        raise Failed(f"tally '{tally}'")
    return tally


def run(app: str, boot: str, work: str, units: str | None, timeout: float,
        verbose: bool) -> int:
    if not os.path.isfile(app):
        print(f"no application image at {app}", file=sys.stderr)
        return 1
    esp = os.path.join(work, "esp")
    plan = launcher.BootPlan(work=work, esp=esp)
    units = DEFAULT_UNITS[boot] if units is None else units
    try:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(os.path.join(esp, "EFI", "BOOT"))
        shutil.copyfile(app, os.path.join(esp, "EFI", "BOOT", "BOOTX64.EFI"))
        if units:
            with open(os.path.join(esp, "units.txt"), "w") as f:
                f.write(units + "\n")
        machine = launcher.Machine(plan)
    except OSError as e:
        print(f"Firmware boot '{boot}' could not start: {e}")
        return 1
    with machine:
        machine.wait_for(lambda text: False, timeout)
        status = machine.finish(timeout)
    text = machine.text()
    with open(os.path.join(work, "clean.log"), "w") as f:
        f.write(text)
    seconds = f"{machine.elapsed():.1f}s"
    if verbose:
        print("\n".join(line for line in text.split("\n") if CHECK_LINE.match(line)))
    try:
        verdict = judge(boot, text, status, timeout)
    except Failed as e:
        print(f"Firmware boot '{boot}' FAILED after {seconds}: {e}")
        print("\n".join(line for line in text.split("\n") if line.startswith("FAIL")))
        print(f"--- last lines of {plan.serial_log}:")
        print("\n".join(text.rstrip("\n").split("\n")[-15:]))
        if machine.stderr():
            print("--- qemu:\n" + machine.stderr())
        return 1
    print(f"Firmware boot '{boot}': {verdict} ({seconds})")
    return 0


def main(argv=None) -> int:
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("app")
    p.add_argument("boot", choices=sorted(DEFAULT_UNITS))
    p.add_argument("work")
    p.add_argument("--units", help="only these units (default: those of the boot)")
    p.add_argument("--timeout", type=float, default=90, help="seconds QEMU may run")
    p.add_argument("--verbose", action="store_true", help="print every check")
    args = p.parse_args(argv)
    return run(args.app, args.boot, args.work, args.units, args.timeout, args.verbose)


if __name__ == "__main__":
    sys.exit(main())

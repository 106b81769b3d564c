#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Prints a part of the integrator's guide's contract that other sources hold, so that the guide
writes none of it by hand: the LAN device memory and the ACPI registers from the facts (which
the driver's constants are held to), and a board-check finding from its one list of codes.

  guide-contract.py device-memory | acpi-registers | finding CODE

(the generated facts on the import path and BUILD_DIR set: scripts/env.sh sets both)
"""
import os
import subprocess
import sys

from boardfacts import Acpi, Lan


def device_memory():
    print("| read | at | bytes | into the record |")
    print("| --- | --- | --- | --- |")
    print(f"| address-low register | BAR0 + 0x{Lan.MacLowOffset:X} | 4 | bytes 1 to 4 |")
    print(f"| address-high register | BAR0 + 0x{Lan.MacHighOffset:X} | 2 | bytes 5 and 6 |")
    span = Lan.MacHighOffset + 2
    print()
    print(f"So BAR0 must decode at least 0x{span:X} bytes: a memory BAR of "
          f"{(1 << (span - 1).bit_length()) >> 20} MiB or more.")


def acpi_registers():
    at = f"{Acpi.PmcBus:02x}:{Acpi.PmcDevice:02x}.{Acpi.PmcFunction:x}"
    print(f"| register of {at} | at | width | what the driver does |")
    print("| --- | --- | --- | --- |")
    print(f"| {Acpi.ControlRegister:#04x}, ACPI control | `PcdPcieConfigBase` + "
          f"0x{Acpi.ControlOffset:X} | 8 bits | reads it; when bit 7 ({Acpi.DecodeEnable:#04x}) "
          "is clear, writes it back with bit 7 set, after the base |")
    print(f"| {Acpi.BaseRegister:#04x}, ACPI base | `PcdPcieConfigBase` + 0x{Acpi.BaseOffset:X} "
          f"| 16 bits | only when bit 7 was clear: writes {Acpi.DefaultIoBase:#06x} |")


def finding(code):
    codes = os.path.join(os.environ["BUILD_DIR"], "BoardCheck", "board-check-codes")
    lines = subprocess.run([codes], check=True, capture_output=True, text=True).stdout
    for line in lines.splitlines():
        name, kind, mode, meaning = line.split("\t")
        if name == code:
            when = "before the flash" if mode == "before" else "after the flash"
            print(f"`{name}` ({'a warning' if kind == 'warning' else 'a note'}, {when}): "
                  f"{meaning}.")
            return 0
    print(f"{codes}: no finding code {code!r}", file=sys.stderr)
    return 1


def main(argv):
    if argv[:1] == ["device-memory"] and len(argv) == 1:
        device_memory()
    elif argv[:1] == ["acpi-registers"] and len(argv) == 1:
        acpi_registers()
    elif argv[:1] == ["finding"] and len(argv) == 2:
        return finding(argv[1])
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

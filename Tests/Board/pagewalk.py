# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The protection the CPU applies to an address, read from its page tables through QEMU's monitor:
CR3 and the four table levels below it (`xp`), the way the processor walks them."""
import re
from dataclasses import dataclass

PAGE = 0x1000
PRESENT = 1 << 0
WRITABLE = 1 << 1
LARGE_PAGE = 1 << 7     # in a level-3 or level-2 entry: this entry maps the page
NO_EXECUTE = 1 << 63
TABLE_ADDRESS = 0x000FFFFFFFFFF000
CR0_WRITE_PROTECT = 1 << 16  # read-only pages bind the firmware too
CR4_FIVE_LEVELS = 1 << 12
EFER_NO_EXECUTE = 1 << 11    # the NX bit means something


@dataclass(frozen=True)
class Protection:
    writable: bool
    executable: bool

    def __str__(self):
        return "r" + ("w" if self.writable else "-") + ("x" if self.executable else "-")


def _register(dump, name):
    found = re.search(rf"\b{name}=([0-9a-f]+)", dump)
    if not found:
        raise AssertionError(f"no {name} in the monitor's register dump")
    return int(found[1], 16)


class PageTables:
    def __init__(self, ask):
        """ask(command) runs one monitor command and returns its answer."""
        self.ask = ask
        dump = ask("info registers")
        if _register(dump, "CR4") & CR4_FIVE_LEVELS:
            raise AssertionError("five-level paging: not read here")
        self.root = _register(dump, "CR3") & TABLE_ADDRESS
        self.write_protect = bool(_register(dump, "CR0") & CR0_WRITE_PROTECT)
        self.no_execute = bool(_register(dump, "EFER") & EFER_NO_EXECUTE)

    def _entry(self, address):
        answer = self.ask(f"xp /1gx {address:#x}")  # "ADDRESS: 0xVALUE"
        return int(answer.split(":")[1], 16)

    def protection(self, address):
        """What the processor allows at address: writes need every level writable (when CR0.WP
        binds the firmware), execution needs no level marked NX (when EFER.NXE is on)."""
        table, writable, no_execute = self.root, True, False
        for level, shift in enumerate((39, 30, 21, 12)):
            entry = self._entry(table + ((address >> shift) & 0x1FF) * 8)
            if not entry & PRESENT:
                raise AssertionError(f"{address:#x} is not mapped")
            writable = writable and bool(entry & WRITABLE)
            no_execute = no_execute or bool(entry & NO_EXECUTE)
            if level in (1, 2) and entry & LARGE_PAGE:
                break
            table = entry & TABLE_ADDRESS
        return Protection(writable or not self.write_protect,
                          not (no_execute and self.no_execute))

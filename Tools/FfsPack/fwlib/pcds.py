# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The package's named PCDs: one DynamicEx PCD per configuration token the driver reads, in the
package's token space, numbered there as the driver numbers the token. The seven below are
written here; one more per setup row comes from the driver's setup table (token 96, a setup
row's token too, is the LAN bridge locator's). The DEC's section, the binary INFs' [PcdEx]
lines and the guide's table and DSC excerpt are all made from this list."""
from __future__ import annotations

from collections import namedtuple

from . import setuprows

TOKEN_SPACE = "gBoardServicesTokenSpaceGuid"
TOKEN_SPACE_GUID = "28F61872-B963-4537-8CAD-1FB3992A064A"
ABSENT = 0x88888888  # what an unset resource locator holds: the resource is absent
SETUP_ROW_PREFIX = "PcdResourceLocatorItem"

Pcd = namedtuple("Pcd", "name number type default prompt help")

NAMED = (
    Pcd("PcdPcieConfigBase", 107, "UINT64", 0, "PCI Express configuration base",
        "Base address of the memory-mapped PCI Express configuration space (ECAM). The driver's "
        "ACPI decode check reads the power-management controller at this base + 0xFA040; "
        "BoardRegisterAccessDxe maps every request onto it. 0 (unset): BoardRegisterAccessDxe "
        "installs nothing, so the driver never starts."),
    Pcd("PcdLanBridgeLocator", 96, "UINT32", ABSENT, "LAN bridge locator",
        "The bridge above the onboard LAN controller: bits 0-15 its bus/device/function, 16-19 "
        "a byte index, 20-23 a bus-set selector (1-4). Also setup item 1475's resource: 0 or "
        "0x88888888 (unset) means absent, and the item is hidden."),
    Pcd("PcdLanBusSet1", 111, "UINT64", 0, "LAN bus set 1",
        "Bus numbers in bytes 0-5 for locator selector 1; bit 56 selects the alternate layout "
        "(bus in byte 3) at byte index 1."),
    Pcd("PcdLanBusSet2", 90, "UINT64", 0, "LAN bus set 2",
        "Bus numbers in bytes 0-5 for locator selector 2; bit 56 as in set 1."),
    Pcd("PcdLanBusSet3", 7, "UINT64", 0, "LAN bus set 3",
        "Bus numbers in bytes 0-5 for locator selector 3; bit 56 as in set 1."),
    Pcd("PcdLanBusSet4", 48, "UINT64", 0, "LAN bus set 4",
        "Bus numbers in bytes 0-5 for locator selector 4; bit 56 as in set 1."),
    Pcd("PcdBoardVariantFlag", 131, "UINT8", 0, "Board variant flag",
        "Non-zero: the board variant whose first System Slots (type 9) and Additional "
        "Information (type 40) SMBIOS structures are removed, and whose variant item is hidden "
        "on form Setup; 0 (unset): nothing is removed, and the other variant item is hidden on "
        "form Platform Configuration."),
)

WIDTHS = {"UINT8": 8, "UINT32": 32, "UINT64": 64}


def setup_row_pcds(rows: list[tuple[int, int]]) -> list[Pcd]:
    named = {p.number for p in NAMED}
    return [Pcd(f"{SETUP_ROW_PREFIX}{item}", token, "UINT32", ABSENT,
                f"Resource locator of setup item {item}",
                f"0 or 0x88888888 (unset): the resource is absent and setup item {item} is "
                "hidden; any other value: present.")
            for token, item in rows if token not in named]


def every(setup_table: str) -> list[Pcd]:
    """Every named PCD: the seven, then one per setup row, in the table's order."""
    return list(NAMED) + setup_row_pcds(setuprows.read(setup_table))


def value_text(p: Pcd, value: int) -> str:
    return f"{value:#x}" if p.type != "UINT8" else str(value)


def dec_section(pcds: list[Pcd]) -> str:
    """The entries of the DEC's [PcdsDynamicEx] section, each after its doc comments."""
    blocks = []
    for p in pcds:
        lines = [f"  ## {p.help}", f"  # @Prompt {p.prompt}."]
        lines.append(f"  {TOKEN_SPACE}.{p.name}|{value_text(p, p.default)}|{p.type}|"
                     f"{p.number:#010x}")
        blocks.append("\n".join(lines))
    return "\n\n".join(blocks)


def inf_lines(pcds: list[Pcd], usage: str = "CONSUMES") -> list[str]:
    width = max(len(TOKEN_SPACE) + 1 + len(p.name) for p in pcds)
    return [f"  {(TOKEN_SPACE + '.' + p.name).ljust(width)}  ## {usage}" for p in pcds]


def markdown(pcds: list[Pcd]) -> str:
    lines = ["| PCD | token | type | default |", "| --- | --- | --- | --- |"]
    return "\n".join(lines + [f"| `{p.name}` | {p.number} | {p.type} | "
                              f"{value_text(p, p.default)} |" for p in pcds])


def dsc_excerpt(pcds: list[Pcd], values: dict[int, int]) -> str:
    """A DSC's [PcdsDynamicExDefault] section setting each PCD to values[its number]."""
    width = max(len(TOKEN_SPACE) + 1 + len(p.name) for p in pcds)
    lines = ["[PcdsDynamicExDefault]"]
    lines += [f"  {(TOKEN_SPACE + '.' + p.name).ljust(width)}|{value_text(p, values[p.number])}"
              for p in pcds]
    return "\n".join(lines)

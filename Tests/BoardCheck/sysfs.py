# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""A sysfs-shaped folder for board-check's --sysfs-root, as {relative path: bytes}.

It holds what board-check reads of a running system: each PCI function of a Board (its config
file and the attribute files libpci wants beside it; a LAN function's resource0 as a sparse file
with the address bytes where the driver copies them from), the SMBIOS entry point and table, and
network interfaces bound to functions; the hostile files a system could show in their place
(pipes, links, folders that cannot be listed); and the SMBIOS entry points and tables as the
kernel exports them, with the binary dump dmidecode reads of each."""
import os
import socket

from board import Sparse, run_board_check
from boardfacts import Lan, Smbios

SLOTS, ADDITIONAL = Smbios.SystemSlots, Smbios.AdditionalInformation
# The addresses planted where the driver reads the LAN functions' (of the ordinary Board).
MACS = {"03:00.0": bytes.fromhex("02a0c9000001"), "03:00.1": bytes.fromhex("02a0c9000002")}

ETHERNET_ADDRESS = "address"


def structure(kind, handle, fields=b"", strings=()):
    """One SMBIOS structure: header, fields, then its string set."""
    formatted = bytes([kind, 4 + len(fields)]) + handle.to_bytes(2, "little") + fields
    if not strings:
        return formatted + b"\0\0"
    return formatted + b"".join(s.encode() + b"\0" for s in strings) + b"\0"


# A board's table: a type 1, two slots, one additional-information record, then the end.
TABLE = (structure(1, 0x0001, b"\x01\x02", ("Board", "q35")),
         structure(SLOTS, 0x0009, b"\x01\xa5\x0d\x04\x04\x01\x00\x0c\x01", ("SLOT1",)),
         structure(SLOTS, 0x000A, b"\x01\xa5\x0b\x03\x03\x02\x00\x0c\x01", ("SLOT2",)),
         structure(ADDITIONAL, 0x0028, b"\x01\x06\x09\x00\x05\x01\x01", ("riser",)),
         structure(127, 0x00FF))
# The first slot and the additional record: what the driver deletes on the flagged variant.
DELETED = (1, 3)


def entry_point_3(length, count=None, version=(3, 0)):
    """A 64-bit (SMBIOS 3.x) entry point for a table of at most length bytes, checksummed."""
    point = (bytearray(b"_SM3_\0\x18" + bytes(version) + b"\x00\x01\x00")
             + length.to_bytes(4, "little") + bytes(8))
    point[5] = -sum(point) & 0xFF
    return bytes(point)


def intermediate(length, count, revision=0x28):
    """The legacy `_DMI_` entry point (15 bytes), checksummed: also the tail of a 32-bit one."""
    point = bytearray(b"_DMI_\0" + length.to_bytes(2, "little") + bytes(4)
                      + count.to_bytes(2, "little") + bytes([revision]))
    point[5] = -sum(point) & 0xFF
    return bytes(point)


def entry_point_2(length, count, size=0x1F, version=(2, 8), revision=None, memory=False):
    """A 32-bit (SMBIOS 2.x) entry point for a table of count structures in length bytes, as
    the kernel shows it: size bytes (its length byte; 0x1E drops the revision byte, which the
    intermediate checksum covers as 0 unless revision gives the firmware's). With memory, the 32
    bytes in the firmware's memory, which dmidecode reads when sysfs gives fewer than 31."""
    if revision is None:
        revision = 0x28 if size != 0x1E else 0
    point = bytearray(b"_SM_\0" + bytes([size, *version]) + bytes(8)
                      + intermediate(length, count, revision=revision) + bytes(1))
    point[4] = -sum(point[:size]) & 0xFF
    return bytes(point if memory else point[:size])


def entry_point_21(length, count):
    """The SMBIOS 2.1 entry point some firmware writes, with length byte 0x1E."""
    return entry_point_2(length, count, size=0x1E, version=(2, 1))


def entry_point_legacy(length, count):
    """A `_DMI_` entry point alone (DMI 2.0)."""
    return intermediate(length, count, revision=0x20)


# Where each entry point gives the table's address, and its width.
_ADDRESS = {b"_SM3_": (0x10, 8), b"_SM_": (0x18, 4), b"_DMI_": (0x08, 4)}


def dmidecode_dump(point, table):
    """The file `dmidecode --dump-bin` writes for this entry point and table: the entry point at
    offset 0 with the table's address set to 0x20 and its checksums made again, then the table
    at 0x20."""
    point = bytearray(point + bytes(max(0, 0x1F - len(point))))
    anchor = next(a for a in _ADDRESS if point.startswith(a))
    at, width = _ADDRESS[anchor]
    point[at:at + width] = (0x20).to_bytes(width, "little")
    if anchor == b"_SM3_":
        point[5] = 0
        point[5] = -sum(point[:point[6]]) & 0xFF
    elif anchor == b"_SM_":
        point[0x15] = 0
        point[0x15] = -sum(point[0x10:0x1F]) & 0xFF
        point[4] = 0
        point[4] = -sum(point[:point[5]]) & 0xFF
    else:
        point[5] = 0
        point[5] = -sum(point[:15]) & 0xFF
    return bytes(point[:0x20]).ljust(0x20, b"\0") + table


def mcfg(base, segment=0, last_bus=0xFF):
    """An MCFG table of one entry: base for buses 0 to last_bus of segment."""
    body = (base.to_bytes(8, "little") + segment.to_bytes(2, "little") + bytes([0, last_bus])
            + bytes(4))
    table = bytearray(b"MCFG" + (44 + len(body)).to_bytes(4, "little") + bytes(36) + body)
    table[9] = -sum(table) & 0xFF
    return bytes(table)


class Fifo:
    """A named pipe, with no writer."""

    def make(self, path):
        os.mkfifo(path)


class Socket:
    """A Unix socket, bound and left without a listener."""

    def make(self, path):
        # Bound by its name in its own folder: a socket's address is at most 107 bytes.
        here = os.getcwd()
        os.chdir(os.path.dirname(path))
        try:
            with socket.socket(socket.AF_UNIX) as s:
                s.bind(os.path.basename(path))
        finally:
            os.chdir(here)


class Link:
    """A symbolic link to target."""

    def __init__(self, target):
        self.target = target

    def make(self, path):
        if os.path.isdir(path):  # a folder the other files made: replaced by the link
            os.rmdir(path)
        os.symlink(self.target, path)


class Locked:
    """The folder as the other files made it, then closed to everyone (mode 0): listed last, so
    that its files are written first. Root passes such a mode, so a run that needs it closed
    drops root's privileges."""

    def make(self, path):
        os.makedirs(path, exist_ok=True)
        os.chmod(path, 0)


def smbios_files(structures=TABLE, entry_point=entry_point_3):
    """The table of structures (bytes each), behind entry_point(length, count)."""
    table = b"".join(structures)
    point = entry_point(len(table), len(structures)) if callable(entry_point) else entry_point
    return {"firmware/dmi/tables/smbios_entry_point": point, "firmware/dmi/tables/DMI": table}


def mac_text(mac):
    return ":".join(f"{b:02x}" for b in mac)


def interface_files(location, name, mac, assign_type=0):
    folder = f"bus/pci/devices/0000:{location}/net/{name}"
    return {f"{folder}/{ETHERNET_ADDRESS}": (mac_text(mac) + "\n").encode(),
            f"{folder}/addr_assign_type": f"{assign_type}\n".encode()}


def pci_files(board, macs=None):
    """board's functions as sysfs shows them; macs ({location: 6 bytes}) planted in resource0."""
    files = {}
    for function in board.functions.values():
        bus, device, fn = function.location
        location = f"{bus:02x}:{device:02x}.{fn:x}"
        folder = f"bus/pci/devices/0000:{location}"
        data = bytes(function.bytes)
        files[f"{folder}/config"] = data
        files[f"{folder}/vendor"] = f"0x{int.from_bytes(data[0:2], 'little'):04x}\n".encode()
        files[f"{folder}/device"] = f"0x{int.from_bytes(data[2:4], 'little'):04x}\n".encode()
        files[f"{folder}/class"] = f"0x{int.from_bytes(data[9:12], 'little'):06x}\n".encode()
        files[f"{folder}/irq"] = b"0\n"
        files[f"{folder}/resource"] = b""
        mac = (macs or {}).get(location)
        if mac is not None:
            files[f"{folder}/resource0"] = Sparse(
                Lan.MacHighOffset + 2, {Lan.MacLowOffset: mac[:4], Lan.MacHighOffset: mac[4:]})
    return files


def tree(prefix, files):
    """files under a folder of the run: {prefix/path: content}."""
    return {f"{prefix}/{path}": content for path, content in files.items()}


def before_run(board, entry_point=entry_point_3, structures=TABLE, read_memory=True):
    """The report of board-check --live on board (its LAN addresses planted) with the SMBIOS
    table of structures (None: no table), with --read-device-memory or without, and its
    status."""
    smbios = smbios_files(structures, entry_point=entry_point) if structures is not None else {}
    files = {"board.tokens": board.token_text(),
             **tree("sys", {**pci_files(board, MACS), **smbios})}
    status, out, err, _ = run_board_check(
        ["--tokens", "@board.tokens", "--live", "--sysfs-root", "@sys",
         *(["--read-device-memory"] if read_memory else []), "--json"], files)
    if status == 2:
        raise AssertionError(f"the run before the flash was refused: {err}")
    return out, status

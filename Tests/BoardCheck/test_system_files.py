# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""board-check on hostile system files: what a sysfs-shaped folder can hold in place of each file
board-check reads of a running system (pipes, links to /dev/zero, folders, files past their
limit, folders that cannot be listed, malformed SMBIOS tables), in the run before the flash
(--live) and after it (--after-flash). The SMBIOS tables real firmware gives are test_smbios.py's."""
import json
import os
import shutil
import unittest

from board import CONFIG_BASE, ECAM, Board, Folder, Sparse, run_board_check
from boardfacts import Lan
from sysfs import (DELETED, MACS, TABLE, Fifo, Link, Locked, Socket, before_run, entry_point_3,
                   interface_files, mcfg, pci_files, smbios_files, structure, tree)
from test_after_flash import BOTH, flashed, without

SYS = "sys/"
DEVICES = SYS + "bus/pci/devices/"
LAN0, LAN1, PMC = DEVICES + "0000:03:00.0/", DEVICES + "0000:03:00.1/", DEVICES + "0000:00:1f.2/"
MCFG = SYS + "firmware/acpi/tables/MCFG"
ENTRY, DMI = SYS + "firmware/dmi/tables/smbios_entry_point", SYS + "firmware/dmi/tables/DMI"
LIVE = ["--tokens", "@board.tokens", "--live", "--sysfs-root", "@sys", "--read-device-memory"]
AFTER = ["--after-flash", "@before.json", "--sysfs-root", "@sys"]
# A user's privileges can be had: as an ordinary user, or as root through setpriv.
USER = os.geteuid() != 0 or shutil.which("setpriv") is not None


class Gone:
    """The file or folder is not there (every file under it is left out)."""


def live_files(board=None, changes=None):
    """What --live reads of board (its LAN addresses planted, the MCFG table at ECAM), with
    changes ({path in the run: content, or Gone()}) applied."""
    board = board or Board()
    files = {"board.tokens": board.token_text(),
             **tree("sys", {**pci_files(board, MACS), **smbios_files(),
                            "firmware/acpi/tables/MCFG": mcfg(ECAM)})}
    return apply(files, changes or {})


def after_files(before, changes=None, table=without(TABLE, DELETED), interfaces=BOTH):
    """What --after-flash reads of the board as the driver leaves it, with changes applied."""
    files = {"before.json": before, **tree("sys", {**pci_files(flashed(Board())),
                                                   **smbios_files(table)})}
    for interface in interfaces:
        files.update(tree("sys", interface_files(*interface)))
    return apply(files, changes or {})


def apply(files, changes):
    """files with each change in place of what was at its path (and under it, but for a folder
    that is only closed). A path is looked up by its folders, so that tens of thousands of
    changes take no longer than their count."""
    latest = {path.rstrip("/"): i for i, (path, content) in enumerate(changes.items())
              if not isinstance(content, Locked)}

    def replaced(name, since):
        """Whether a change after the one numbered since (-1: the files themselves) takes the
        place of name or of a folder above it."""
        parts = name.rstrip("/").split("/")
        return any(latest.get("/".join(parts[:k]), -1) > since for k in range(1, len(parts) + 1))
    files = {name: c for name, c in files.items() if not replaced(name, -1)}
    for i, (path, content) in enumerate(changes.items()):
        if not isinstance(content, Gone) and not replaced(path, i):
            files[path] = content
    # Locked folders last: their files are written before they close.
    return dict(sorted(files.items(), key=lambda item: isinstance(item[1], Locked)))


def table_files(structures, entry_point):
    return tree("sys", smbios_files(structures, entry_point))


def with_handle(s, handle):
    return s[:2] + handle.to_bytes(2, "little") + s[4:]


def other_domain(count):
    """count entries named as functions of domain 1, which board-check lists but never opens
    (files: a folder takes ten times as long to remove)."""
    return {f"{DEVICES}0001:{n >> 8:02x}:{n >> 3 & 0x1F:02x}.{n & 7}": b""
            for n in range(count)}


# The most entries a folder may list: as many as a domain has functions.
FOLDER_LIMIT = 65536


class HostileSystemFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.before = before_run(Board())[0]

    def run_case(self, mode, changes, options, as_user):
        files = live_files(changes=changes) if mode == "live" else after_files(self.before,
                                                                               changes)
        status, out, err, paths = run_board_check(
            (LIVE if mode == "live" else AFTER) + list(options) + ["--json"], files,
            as_user=as_user)
        return status, json.loads(out), err, os.path.dirname(paths[next(iter(files))])

    def test_each_hostile_file_is_refused_by_name(self):
        second_slot = len(TABLE[0]) + len(TABLE[1])
        # (case, "live" or "after", changes, more options, as a user (None: as root), the file
        #  named (in the run, with its line if any), what the refusal says)
        cases = (
            ("MCFG linked to /dev/zero", "live", {MCFG: Link("/dev/zero")}, (), False, MCFG,
             "a symbolic link: expected the MCFG table as a regular file"),
            ("MCFG as a folder", "live", {MCFG: Folder()}, (), False, MCFG,
             "a directory: expected the MCFG table as a regular file"),
            ("MCFG as a pipe", "live", {MCFG: Fifo()}, (), False, MCFG,
             "a pipe: expected the MCFG table as a regular file"),
            ("MCFG one byte past its limit", "live", {MCFG: Sparse(64 * 1024 + 1)}, (), False,
             MCFG, "larger than 65536 bytes, the limit for the MCFG table"),
            ("MCFG cut inside its header", "live", {MCFG: mcfg(ECAM)[:40]}, (), False, MCFG,
             "expected an MCFG table (`MCFG`, its length, 44 bytes of header, then 16-byte "
             "entries), found 40 bytes"),
            ("a config file as a pipe", "live", {LAN0 + "config": Fifo()}, (), False,
             LAN0 + "config", "a pipe: expected a function's configuration space as a regular "
             "file"),
            ("a config file linked to /dev/zero", "live", {LAN0 + "config": Link("/dev/zero")},
             (), False, LAN0 + "config", "a symbolic link: expected a function's configuration "
             "space"),
            ("a config file as a socket", "live", {LAN0 + "config": Socket()}, (), False,
             LAN0 + "config", "a socket: expected a function's configuration space as a "
             "regular file"),
            ("a function folder linked in a loop", "live",
             {LAN0.rstrip("/"): Link("0000:03:00.0")}, (), False, LAN0 + "config",
             "a loop of symbolic links on its path: expected a function's configuration space"),
            ("a config file one byte past 4096", "live", {LAN0 + "config": bytes(4097)}, (),
             False, LAN0 + "config", "larger than 4096 bytes, the limit for a function's "
             "configuration space"),
            ("a config file of 300 bytes", "live", {LAN0 + "config": bytes(300)}, (), False,
             LAN0 + "config", "300 bytes of configuration space: expected 256 or 4096"),
            ("64 bytes of config, to root", "live", {LAN0 + "config": bytes(64)}, (), None,
             LAN0 + "config", "only 64 bytes of configuration space are readable: expected 256 "
             "or 4096"),
            ("64 bytes of config, to a user", "live", {LAN0 + "config": bytes(64)}, (), True,
             LAN0 + "config", "only 64 bytes of configuration space are readable: run it as "
             "root"),
            ("a function folder of another name", "live", {DEVICES + "0000:03:00": Folder()}, (),
             False, DEVICES + "0000:03:00", "expected a PCI function's folder named "
             "`DDDD:BB:DD.F`, found `0000:03:00`"),
            ("the functions' folder one entry past its limit", "live",
             other_domain(FOLDER_LIMIT + 1 - len(Board().functions)), (), False,
             DEVICES.rstrip("/"), f"more than {FOLDER_LIMIT} entries, the limit for the folder "
             "of PCI functions"),
            ("the functions' folder closed", "live", {DEVICES: Locked()}, (), True,
             DEVICES.rstrip("/"), "cannot be listed: Permission denied (expected the folder of "
             "PCI functions)"),
            ("the functions' folder linked to /dev/zero", "live", {
                DEVICES.rstrip("/"): Link("/dev/zero")}, (), False, DEVICES.rstrip("/"),
             "a symbolic link: expected the folder of PCI functions as a directory"),
            ("resource0 as a pipe", "live", {LAN0 + "resource0": Fifo()}, (), False,
             LAN0 + "resource0", "a pipe: expected a function's memory resource as a regular "
             "file"),
            ("--pci-ids as a pipe", "live", {"names": Fifo()}, ("--pci-ids", "@names"), False,
             "names", "a pipe: expected a pci.ids name list as a regular file"),
            ("--pci-ids as a socket", "live", {"names": Socket()}, ("--pci-ids", "@names"),
             False, "names", "a socket: expected a pci.ids name list as a regular file"),
            # libpci stops on the line it cannot parse: that file and line are the refusal's.
            ("--pci-ids libpci cannot parse", "live", {"names": "8086  Intel\n\tbad\n"},
             ("--pci-ids", "@names"), False, ("names", 2),
             "expected a line of a pci.ids name list as libpci reads it (libpci: Parse error)"),
            ("the entry point linked to /dev/zero", "live", {ENTRY: Link("/dev/zero")}, (), False,
             ENTRY, "a symbolic link: expected an SMBIOS entry point as a regular file"),
            ("the DMI table as a pipe", "live", {DMI: Fifo()}, (), False, DMI,
             "a pipe: expected the SMBIOS table as a regular file"),
            ("an empty DMI table", "live", {DMI: b""}, (), False, DMI,
             "empty: expected the structures the entry point gives"),
            ("two structures with one handle", "live", table_files(
                TABLE[:2] + (with_handle(TABLE[2], 0x0009),) + TABLE[3:], entry_point_3), (),
             False, DMI, f"offset 0x{second_slot:x} (structure 3): handle 0x0009 is given a "
             f"second time (first at offset 0x{len(TABLE[0]):x})"),
            ("a net folder that is a file", "after", {LAN1 + "net": b""}, (), False,
             LAN1 + "net", "a regular file: expected a function's network interfaces as a "
             "directory"),
            ("a net folder closed", "after", {LAN1 + "net": Locked()}, (), True, LAN1 + "net",
             "cannot be listed: Permission denied (expected a function's network interfaces)"),
            ("a function folder closed", "after", {LAN1.rstrip("/"): Locked()}, (), True,
             LAN1 + "config", "cannot be read: Permission denied"),
            ("an address as a pipe", "after", {LAN0 + "net/eth0/address": Fifo()}, (), False,
             LAN0 + "net/eth0/address", "a pipe: expected an interface's address as a regular "
             "file"),
            ("an address one byte past its limit", "after", {
                LAN0 + "net/eth0/address": b"0" * 65}, (), False, LAN0 + "net/eth0/address",
             "larger than 64 bytes, the limit for an interface's address"),
        ) + tuple(
            (f"addr_assign_type {value!r}", "after", {
                LAN0 + "net/eth0/addr_assign_type": value}, (), False,
             (LAN0 + "net/eth0/addr_assign_type", 1), "expected the address assignment type, a "
             "digit from 0 to 3")
            for value in (b"4\n", b"9\n", b"10\n", b"0"))
        for case, mode, changes, options, as_user, named, message in cases:
            with self.subTest(case):
                if as_user and not USER:
                    self.skipTest("needs a user's privileges (setpriv, as root)")
                if as_user is None and os.geteuid() != 0:
                    self.skipTest("shows what root is told: needs root")
                status, report, err, folder = self.run_case(mode, changes, options, bool(as_user))
                named, line = named if isinstance(named, tuple) else (named, None)
                path = os.path.join(folder, named)
                self.assertEqual(status, 2, err)
                self.assertIn(f"board-check: {path}{f':{line}' if line else ''}: {message}", err)
                self.assertEqual((report["error"]["file"], report["error"]["line"]),
                                 (path, line))
                if not as_user:
                    self.assertNotIn("run it as root", err)

    def test_findings_and_notes_where_the_system_files_are_sound(self):
        # (case, "live" or "after", changes, change to the board (live), exit status, warnings,
        #  notes, what the report must hold)
        cases = (
            ("token 107 puts the ACPI registers below offset 4", "live", {},
             lambda b: b.tokens.update({CONFIG_BASE: ECAM - 0x42}), 1,
             ("acpi-registers-misplaced",), (), lambda r: r["os"]["acpi"] is None),
            ("token 107 puts the ACPI registers past 0xFF of a 256-byte function", "live", {},
             lambda b: b.tokens.update({CONFIG_BASE: ECAM + 0x1FE - 0x44}), 1,
             ("acpi-registers-misplaced",), (), lambda r: r["os"]["acpi"] is None),
            ("resource0 one byte short of the address", "live",
             {LAN1 + "resource0": Sparse(Lan.MacHighOffset + 1)}, None, 0, (),
             ("device-memory-not-read",), lambda r: r["input"]["ecam_base"] == ECAM and
             "outside the resource" in r["notes"][0]["message"]),
            # Not even opened: a pipe there would block.
            ("a function of domain 1 and one of a 5-digit domain", "live",
             {DEVICES + "0001:00:00.0/config": Fifo(), DEVICES + "10000:e0:17.0/config": Fifo()},
             None, 0, (), ("functions-outside-domain-0",),
             lambda r: "0001:00:00.0, 10000:e0:17.0" in r["notes"][0]["message"]),
            # The MCFG maps buses 00-1f: token 107 on the last of them, then on the one past it.
            ("token 107 on the MCFG's last bus, where no function is", "live",
             {MCFG: mcfg(ECAM, last_bus=0x1F)},
             lambda b: b.tokens.update({CONFIG_BASE: ECAM + (0x1F << 20)}), 1,
             ("acpi-function-absent",), (), lambda r: r["warnings"][0]["function"] == "1f:1f.2"),
            ("token 107 one bus past the MCFG's last", "live", {MCFG: mcfg(ECAM, last_bus=0x1F)},
             lambda b: b.tokens.update({CONFIG_BASE: ECAM + (0x20 << 20)}), 1,
             ("token-107-off-space",), (),
             lambda r: "outside the space at 0xE0000000 (buses 00-1f)" in r["warnings"][0][
                 "message"]),
            ("the functions' folder at its limit", "live",
             other_domain(FOLDER_LIMIT - len(Board().functions)), None, 0, (),
             ("functions-outside-domain-0",), lambda r: r["notes"][0]["message"].endswith(
                 f", 0001:00:01.7 and {FOLDER_LIMIT - len(Board().functions) - 16} more")),
            ("no MCFG table", "live", {MCFG: Gone()}, None, 0, (), (),
             lambda r: r["input"]["ecam_base"] is None),
            ("addr_assign_type 1, random", "after", {LAN0 + "net/eth0/addr_assign_type": b"1\n"},
             None, 0, (), ("lan-address-not-permanent",), lambda r: True),
            ("addr_assign_type 2, stolen", "after", {LAN0 + "net/eth0/addr_assign_type": b"2\n"},
             None, 0, (), ("lan-address-not-permanent",), lambda r: True),
            ("the ACPI function gone after the flash", "after", {PMC: Gone()}, None, 1,
             ("acpi-decode-differs",), (),
             lambda r: "00:1f.2, which held the ACPI registers, is gone" in r["warnings"][0][
                 "message"]),
            ("handles whose high byte changed", "after", table_files(
                tuple(with_handle(s, s[2] | 0x1200) for s in without(TABLE, DELETED)),
                entry_point_3), None, 0, (), (), lambda r: True),
        )
        for case, mode, changes, change, status, warnings, notes, holds in cases:
            with self.subTest(case):
                if mode == "live":
                    board = Board()
                    if change:
                        change(board)
                    files, args = live_files(board, changes), LIVE
                else:
                    files, args = after_files(self.before, changes), AFTER
                got, out, err, _ = run_board_check(args + ["--json"], files)
                report = json.loads(out)
                self.assertEqual(got, status, err)
                self.assertEqual(tuple(w["code"] for w in report["warnings"]), warnings)
                self.assertEqual(tuple(n["code"] for n in report["notes"]), notes)
                self.assertTrue(holds(report), report)
                self.assertNotIn("run it as root", err)


if __name__ == "__main__":
    unittest.main()

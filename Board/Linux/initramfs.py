#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The emulated board's initramfs: a gzip'd cpio (newc) archive, reproducible.

  initramfs.py --init init --bundle board-check-V-x86_64.tar.gz -o initramfs.cpio.gz

It holds /init, Debian's static busybox (/bin/busybox, /bin/sh), Debian's dmidecode with the
libraries and loader it names, unchanged, and the field bundle as shipped under /opt. Nothing of
the kernel's modules: no display driver can bind the board's LAN stand-ins. Entries are sorted,
owned by root, dated 0, numbered in order, and the gzip stream has no name and no time.
"""
from __future__ import annotations

import argparse
import gzip
import io
import os
import re
import stat
import subprocess
import tarfile

BUSYBOX = "/bin/busybox"
DMIDECODE = "/usr/sbin/dmidecode"
MOUNT_POINTS = ("proc", "sys", "tmp")
_LINKED = re.compile(r"^\s*(?:\S+ => )?(/\S+) \(0x[0-9a-f]+\)$")


def read(path: str) -> bytes:
    with open(path, "rb") as f:
        return f.read()


def needed(binary: str) -> list[str]:
    """The paths of the libraries and the loader a dynamic binary names, as it names them."""
    out = subprocess.run(["ldd", binary], capture_output=True, text=True, check=True).stdout
    return [m[1] for line in out.splitlines() if (m := _LINKED.match(line))]


class Tree:
    """Paths (without the leading /) to (mode, bytes); parent folders are added as needed."""

    def __init__(self):
        self.entries: dict[str, tuple[int, bytes]] = {}

    def add(self, path: str, mode: int, data: bytes = b"") -> None:
        path = path.strip("/")
        parent = os.path.dirname(path)
        if parent and parent not in self.entries:
            self.add(parent, stat.S_IFDIR | 0o755)
        if path in self.entries and self.entries[path] != (mode, data):
            raise ValueError(f"initramfs: {path} given twice, differently")
        self.entries[path] = (mode, data)

    def file(self, path: str, data: bytes, executable: bool = False) -> None:
        self.add(path, stat.S_IFREG | (0o755 if executable else 0o644), data)

    def cpio(self) -> bytes:
        out = io.BytesIO()

        def entry(number: int, name: str, mode: int, data: bytes, rdev=(0, 0)) -> None:
            encoded = name.encode() + b"\0"
            fields = (number, mode, 0, 0, 2 if stat.S_ISDIR(mode) else 1, 0, len(data), 0, 0,
                      rdev[0], rdev[1], len(encoded), 0)
            out.write(b"070701" + b"".join(b"%08X" % f for f in fields) + encoded)
            out.write(b"\0" * (-out.tell() % 4) + data)
            out.write(b"\0" * (-out.tell() % 4))

        for number, name in enumerate(sorted(self.entries), start=1):
            mode, data = self.entries[name]
            rdev = (5, 1) if name == "dev/console" else (0, 0)
            entry(number, name, mode, data, rdev)
        entry(0, "TRAILER!!!", 0, b"")
        return out.getvalue()


def build(init: str, bundle: str) -> bytes:
    tree = Tree()
    tree.file("init", read(init), executable=True)
    tree.add("dev/console", stat.S_IFCHR | 0o600)  # the kernel opens it for /init
    for folder in MOUNT_POINTS:
        tree.add(folder, stat.S_IFDIR | 0o755)
    tree.file(BUSYBOX, read(BUSYBOX), executable=True)
    tree.add("bin/sh", stat.S_IFLNK | 0o777, b"busybox")
    tree.file(DMIDECODE, read(DMIDECODE), executable=True)
    for library in needed(DMIDECODE):
        tree.file(library, read(os.path.realpath(library)), executable=True)
    with tarfile.open(bundle) as tar:
        for member in tar.getmembers():
            path = "opt/" + member.name
            if member.isdir():
                tree.add(path, stat.S_IFDIR | 0o755)
            elif member.isfile():
                tree.file(path, tar.extractfile(member).read(), (member.mode & 0o111) != 0)
            else:
                raise ValueError(f"{bundle}: {member.name} is neither a file nor a folder")
    return gzip.compress(tree.cpio(), compresslevel=9, mtime=0)


def main(argv: list[str] | None = None) -> None:
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("--init", required=True)
    p.add_argument("--bundle", required=True)
    p.add_argument("-o", "--output", required=True)
    args = p.parse_args(argv)
    data = build(args.init, args.bundle)
    tmp = args.output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, args.output)


if __name__ == "__main__":
    main()

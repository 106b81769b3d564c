#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The Debian package board-check_VERSION_amd64.deb, made with Debian's own tools.

  debpackage.py --binary board-check --man board-check.1 --schema board-check.schema.json
                --changelog debian/changelog --copyright debian/copyright
                --overrides debian/lintian-overrides --version V
                --strip STRIP --work DIR -o board-check_VERSION_amd64.deb

It holds usr/bin/board-check (stripped as in the field bundle), the man page (gzip -n), the
schema under usr/share/board-check/, and usr/share/doc/board-check/{copyright,
changelog.Debian.gz}, and lintian's overrides (each with its reason). VERSION is the changelog's first entry, which must be V's (the module description's). Depends is what dpkg-shlibdeps
finds the binary needs, plus pci.ids (libpci names functions from it). Files and the archive's
members carry the time of that entry (SOURCE_DATE_EPOCH), owners root (dpkg-deb
--root-owner-group), so the same inputs give the same package.
"""
from __future__ import annotations

import argparse
import gzip
import hashlib
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import changelog  # noqa: E402
import fieldbundle  # noqa: E402

PACKAGE = "board-check"
DESCRIPTION = """\
predict and check a board services driver's work on a board
 board-check runs the board services firmware driver's own sources on a host
 runtime against a board's PCI configuration space (an lspci dump, or the live
 machine through sysfs) and the configuration tokens the firmware is built
 with, and reports what the driver would do, before the board is flashed.
 After the flash it compares what the operating system shows (SMBIOS, ACPI
 registers, network addresses) with that prediction. It never writes to the
 board; its exit status gates a flash."""


def write(path: str, data: bytes, mode: int = 0o644) -> None:
    os.makedirs(os.path.dirname(path), mode=0o755, exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


def gzipped(path: str) -> bytes:
    with open(path, "rb") as f:
        return gzip.compress(f.read(), compresslevel=9, mtime=0)  # gzip -9n


def depends(work: str, binary: str) -> str:
    """dpkg-shlibdeps' shlibs:Depends for the binary; it reads debian/control from its folder."""
    os.makedirs(os.path.join(work, "debian"), exist_ok=True)
    with open(os.path.join(work, "debian", "control"), "w", encoding="utf-8") as f:
        f.write(f"Source: {PACKAGE}\n\nPackage: {PACKAGE}\nArchitecture: amd64\n")
    out = subprocess.run(["dpkg-shlibdeps", "-O", os.path.abspath(binary)], cwd=work,
                         capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if line.startswith("shlibs:Depends="):
            return line.split("=", 1)[1]
    raise SystemExit(f"dpkg-shlibdeps {binary}: no shlibs:Depends")


def build(args) -> None:
    try:
        version, maintainer, when = changelog.checked(args.changelog, args.version)
    except changelog.BadChangelog as e:
        raise SystemExit(f"debpackage.py: {e}") from None
    epoch = int(when.timestamp())
    root = os.path.join(args.work, "root")
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(root)
    files = {
        "usr/bin/board-check": (fieldbundle.stripped(args.binary, args.strip), 0o755),
        "usr/share/man/man1/board-check.1.gz": (gzipped(args.man), 0o644),
        "usr/share/board-check/board-check.schema.json": (fieldbundle.read(args.schema), 0o644),
        "usr/share/doc/board-check/copyright": (fieldbundle.read(args.copyright), 0o644),
        "usr/share/doc/board-check/changelog.Debian.gz": (gzipped(args.changelog), 0o644),
        "usr/share/lintian/overrides/board-check": (fieldbundle.read(args.overrides), 0o644),
    }
    for name, (data, mode) in files.items():
        write(os.path.join(root, name), data, mode)
    # As dpkg-gencontrol counts it (deb-substvars(5)): each file in KiB rounded up, each folder 1.
    folders = sum(len(dirs) for _, dirs, _ in os.walk(root)) + 1
    installed = sum((len(data) + 1023) // 1024 for data, _ in files.values()) + folders
    control = (f"Package: {PACKAGE}\nVersion: {version}\nArchitecture: amd64\n"
               f"Maintainer: {maintainer}\nInstalled-Size: {installed}\n"
               f"Depends: {depends(args.work, os.path.join(root, 'usr/bin/board-check'))}, "
               f"pci.ids\nSection: utils\nPriority: optional\nDescription: {DESCRIPTION}\n")
    write(os.path.join(root, "DEBIAN", "control"), control.encode())
    sums = "".join(f"{hashlib.md5(data).hexdigest()}  {name}\n"
                   for name, (data, _) in sorted(files.items()))
    write(os.path.join(root, "DEBIAN", "md5sums"), sums.encode())
    for folder, dirs, names in os.walk(root):
        for name in dirs + names:
            os.utime(os.path.join(folder, name), (epoch, epoch), follow_symlinks=False)
    os.utime(root, (epoch, epoch))
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))
    tmp = args.output + ".tmp"  # never a half-written package
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "--build", root, tmp], env=env,
                   check=True, stdout=subprocess.DEVNULL)
    os.replace(tmp, args.output)


def main(argv: list[str] | None = None) -> None:
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    for name in ("--binary", "--man", "--schema", "--changelog", "--copyright", "--overrides",
                 "--work", "--version"):
        p.add_argument(name, required=True)
    p.add_argument("--strip", default="strip")
    p.add_argument("-o", "--output", required=True)
    build(p.parse_args(argv))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The field bundle: board-check for a Linux machine with nothing installed.

  fieldbundle.py --version V --binary board-check --schema board-check.schema.json
                 --man board-check.1 --pci-ids pci.ids --copyright debian/copyright
                 --strip STRIP -o board-check-V-x86_64.tar.gz

The folder board-check-V-x86_64/ holds the tool (bin/, stripped), the shared libraries it needs
with the dynamic loader that runs it (lib/), its schema, its man page, pci.ids, README,
SHA256SUMS, and the launcher `board-check`, which runs bin/board-check through the bundled loader
on the bundled libraries and names the bundled pci.ids: nothing of the machine's is used but its
kernel and a /bin/sh. board-check's own terms (the Debian package's copyright file) go in
copyright/board-check, the copyright file of every Debian package whose files it ships (found
with dpkg -S) in copyright/PACKAGE, and each licence text those name under
/usr/share/common-licenses/ in common-licenses/, since the machine may have none. Reproducible as
the release is (fwlib.bundle), which adds the tree's LICENSE.
"""
from __future__ import annotations

import argparse
import os
import re
import subprocess
import sys
import tempfile
import textwrap

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tools", "FfsPack"))
from fwlib import bundle  # noqa: E402

ARCH = "x86_64"
LOADER = "ld-linux-x86-64.so.2"
BUILD_ID = ".note.gnu.build-id"
LAUNCHER = f"""#!/bin/sh
# board-check on the libraries and the pci.ids beside it, through the loader beside it. The check
# after the flash names no function, and takes no --pci-ids; a --pci-ids of the user's is the one.
case $0 in */*) here=${{0%/*}} ;; *) here=. ;; esac
for arg; do
  case $arg in
    --after-flash|--pci-ids)
      exec "$here/lib/{LOADER}" --library-path "$here/lib" --argv0 "$0" "$here/bin/board-check" \\
        "$@" ;;
  esac
done
exec "$here/lib/{LOADER}" --library-path "$here/lib" --argv0 "$0" "$here/bin/board-check" \\
  --pci-ids "$here/pci.ids" "$@"
"""
README = """board-check {version} for x86-64 Linux, with everything it needs but a kernel and /bin/sh

  sudo ./board-check --tokens board.tokens --live --read-device-memory
  man ./board-check.1                  the manual: options, input, exit status, finding codes

board-check             the launcher: bin/board-check on lib/'s loader and libraries, pci.ids
                        (unless --pci-ids names another)
bin/board-check         the tool
lib/                    the dynamic loader and the shared libraries it loads, Debian's
board-check.1           its manual page
board-check.schema.json the schema of its --json report
pci.ids                 the names of PCI functions
LICENSE                 the licence of board-check's sources, BSD-2-Clause-Patent
copyright/board-check   board-check's terms: linked with libpci, the program is distributed as a
                        combined work under GPL-2+
copyright/PACKAGE       the copyright and licence notice of each Debian package whose files are
                        shipped here: {packages}
common-licenses/        the licence texts those notices name in /usr/share/common-licenses/
SHA256SUMS              the sum of every other file, copyright/ included: sha256sum -c SHA256SUMS
"""
# ldd's lines: "libpci.so.3 => /lib/x86_64-linux-gnu/libpci.so.3 (0x...)" and the loader's
# "/lib64/ld-linux-x86-64.so.2 (0x...)"; the vDSO has no file.
_LIBRARY = re.compile(r"^\s*(\S+) => (/\S+) \(0x[0-9a-f]+\)$")
_LOADER = re.compile(r"^\s*(/\S+) \(0x[0-9a-f]+\)$")
COMMON_LICENSES = "/usr/share/common-licenses/"
# A notice names a text as "/usr/share/common-licenses/GPL-2", at times followed by a full stop.
_COMMON_LICENSE = re.compile(rb"/usr/share/common-licenses/(\w[\w.+-]*[\w+])")


def folder_name(version: str) -> str:
    return f"board-check-{version}-{ARCH}"


def libraries(binary: str) -> dict[str, str]:
    """{name in the bundle: path on this machine} of every library the binary loads."""
    out = subprocess.run(["ldd", binary], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        if m := _LIBRARY.match(line):
            found[m[1]] = m[2]
        elif m := _LOADER.match(line):
            if os.path.basename(m[1]) != LOADER:
                raise ValueError(f"ldd {binary}: loader {m[1]}, expected {LOADER}")
            found[LOADER] = m[1]
        elif "not found" in line:
            raise ValueError(f"ldd {binary}: {line.strip()}")
    if LOADER not in found:
        raise ValueError(f"ldd {binary}: no {LOADER} (a static build needs no bundle of libraries)")
    return found


def debian_package(path: str) -> str:
    """The Debian package that installed path (dpkg -S), which its database may name under /lib
    or /usr/lib, through a link or not."""
    real = os.path.realpath(path)
    candidates = [path, real]
    for p in (path, real):
        if p.startswith("/usr/"):
            candidates.append(p[len("/usr"):])
        else:
            candidates.append("/usr" + p)
    for candidate in dict.fromkeys(candidates):
        run = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        if run.returncode == 0:
            owners = run.stdout.splitlines()[0].rsplit(": ", 1)[0]
            return owners.split(",")[0].strip().split(":")[0]
    raise ValueError(f"dpkg -S {path}: no Debian package installed it")


def copyrights(paths: list[str]) -> dict[str, bytes]:
    """{copyright/PACKAGE: /usr/share/doc/PACKAGE/copyright} of the packages paths come from."""
    packages = sorted({debian_package(p) for p in paths})
    return {f"copyright/{p}": read(f"/usr/share/doc/{p}/copyright") for p in packages}


def common_licenses(notices: dict[str, bytes]) -> dict[str, bytes]:
    """{common-licenses/NAME: its text} of every text under /usr/share/common-licenses/ the
    notices name."""
    names = sorted({n.decode() for text in notices.values() for n in _COMMON_LICENSE.findall(text)})
    return {f"common-licenses/{n}": read(COMMON_LICENSES + n) for n in names}


def read(path: str) -> bytes:
    with open(os.path.realpath(path), "rb") as f:
        return f.read()


def stripped(binary: str, strip: str) -> bytes:
    """The binary without its symbols and debugging sections, which name the build folder, and
    without its build ID, a hash the linker took over them."""
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(binary))) as tmp:
        out = os.path.join(tmp, "board-check")
        subprocess.run([strip, "--strip-all", f"--remove-section={BUILD_ID}", "-o", out, binary],
                       check=True)
        return read(out)


def build(version: str, binary: str, schema: str, man: str, pci_ids: str, terms: str,
          strip: str) -> bytes:
    files = {"board-check": LAUNCHER.encode(), "bin/board-check": stripped(binary, strip),
             "board-check.schema.json": read(schema), "board-check.1": read(man),
             "pci.ids": read(pci_ids)}
    shipped = libraries(binary)
    for name, path in shipped.items():
        files[f"lib/{name}"] = read(path)
    notices = copyrights([*shipped.values(), pci_ids])
    ours = {"copyright/board-check": read(terms)}
    files.update(notices)
    files.update(ours)
    files.update(common_licenses(notices | ours))
    names = textwrap.fill(", ".join(n.split("/", 1)[1] for n in sorted(notices)), 96,
                          initial_indent=" " * 24, subsequent_indent=" " * 24).lstrip()
    files["README"] = README.format(version=version, packages=names).encode()
    executables = frozenset({"board-check", "bin/board-check", f"lib/{LOADER}"})
    return bundle.build(folder_name(version), files, executables)


def main(argv: list[str] | None = None) -> None:
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("--version", required=True)
    p.add_argument("--binary", required=True)
    p.add_argument("--schema", required=True)
    p.add_argument("--man", required=True)
    p.add_argument("--pci-ids", required=True)
    p.add_argument("--copyright", required=True, help="board-check's own terms")
    p.add_argument("--strip", default="strip")
    p.add_argument("-o", "--output", required=True)
    args = p.parse_args(argv)
    data = build(args.version, args.binary, args.schema, args.man, args.pci_ids, args.copyright,
                 args.strip)
    tmp = args.output + ".tmp"  # never a half-written archive
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, args.output)


if __name__ == "__main__":
    main()

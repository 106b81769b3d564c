# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""A reproducible release archive: fixed order, times, owners and modes, and gzip without a name
or a time, so the same files give the same bytes wherever they were built."""
from __future__ import annotations

import gzip
import hashlib
import io
import os
import tarfile

CHECKSUMS = "SHA256SUMS"
# Every archive we ship carries the licence of the tree it is made from, at its top.
LICENSE = "LICENSE"
TREE_LICENSE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", LICENSE)


def checksums(files: dict[str, bytes]) -> str:
    """sha256sum's format, sorted by name: `sha256sum -c` checks it."""
    return "".join(f"{hashlib.sha256(files[n]).hexdigest()}  {n}\n" for n in sorted(files))


def _entry(name, kind, mode, size=0):
    info = tarfile.TarInfo(name)
    info.type, info.mode, info.size = kind, mode, size
    info.mtime = 0
    info.uid = info.gid = 0
    info.uname = info.gname = ""
    return info


def build(folder: str, files: dict[str, bytes],
          executables: frozenset[str] = frozenset()) -> bytes:
    """A .tar.gz holding folder/ with files ({name: bytes}; a name may hold a subfolder) and their
    SHA256SUMS, and the tree's LICENSE. The files named in executables get mode 0755, the others
    0644."""
    with open(TREE_LICENSE, "rb") as f:
        files = dict(files, **{LICENSE: f.read()})
    files = dict(files, **{CHECKSUMS: checksums(files).encode()})
    folders = sorted({name.rsplit("/", i)[0] for name in files
                      for i in range(1, name.count("/") + 1)})
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        tar.addfile(_entry(folder + "/", tarfile.DIRTYPE, 0o755))
        for name in folders:
            tar.addfile(_entry(f"{folder}/{name}/", tarfile.DIRTYPE, 0o755))
        for name in sorted(files):
            data = files[name]
            mode = 0o755 if name in executables else 0o644
            tar.addfile(_entry(f"{folder}/{name}", tarfile.REGTYPE, mode, len(data)),
                        io.BytesIO(data))
    return gzip.compress(raw.getvalue(), compresslevel=9, mtime=0)

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The board's initramfs: Debian's programs unchanged, the field bundle as shipped, and the same
bytes when made again (no time, owner or order of the machine in it)."""
import gzip
import io
import os
import subprocess
import sys
import tarfile
import unittest

from testkit import BUILD_DIR, SOURCE_DIR, read, work_folder

LINUX = os.path.join(SOURCE_DIR, "Board", "Linux")
BUNDLE = os.environ.get("BOARD_CHECK_BUNDLE", "")


def entries(archive: bytes):
    """(name, mode, uid, gid, mtime, data) of each cpio newc entry, in order."""
    raw, at, found = gzip.decompress(archive), 0, []
    while True:
        if raw[at:at + 6] != b"070701":
            raise AssertionError(f"offset {at}: no newc header")
        fields = [int(raw[at + 6 + 8 * i:at + 14 + 8 * i], 16) for i in range(13)]
        size, name_size = fields[6], fields[11]
        name_at = at + 110
        name = raw[name_at:name_at + name_size - 1].decode()
        data_at = name_at + name_size + (-(name_at + name_size) % 4)
        if name == "TRAILER!!!":
            return found
        found.append((name, fields[1], fields[2], fields[3], fields[5],
                      raw[data_at:data_at + size]))
        at = data_at + size + (-(data_at + size) % 4)


class InitramfsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.built = read(os.path.join(BUILD_DIR, "Linux", "initramfs.cpio.gz"))
        cls.entries = entries(cls.built)
        cls.files = {e[0]: e[5] for e in cls.entries}

    def test_made_again_gives_the_same_bytes(self):
        again = os.path.join(work_folder("Linux.Initramfs"), "initramfs.cpio.gz")
        os.makedirs(os.path.dirname(again), exist_ok=True)
        subprocess.run([sys.executable, "-B", os.path.join(LINUX, "initramfs.py"), "--init",
                        os.path.join(LINUX, "init"), "--bundle", BUNDLE, "-o", again],
                       check=True, timeout=120)
        self.assertEqual(read(again), self.built)
        os.remove(again)
        self.assertEqual(self.built[4:8], b"\0\0\0\0")  # gzip: no time
        self.assertEqual(self.built[3] & 0x08, 0)        # nor a name
        names = [e[0] for e in self.entries]
        self.assertEqual(names, sorted(names))
        self.assertEqual({(e[2], e[3], e[4]) for e in self.entries}, {(0, 0, 0)})

    def test_holds_debians_programs_unchanged_and_the_bundle_as_shipped(self):
        for path in ("/bin/busybox", "/usr/sbin/dmidecode", "/lib64/ld-linux-x86-64.so.2"):
            self.assertEqual(self.files[path[1:]], read(os.path.realpath(path)), path)
        self.assertEqual(self.files["init"], read(os.path.join(LINUX, "init")))
        with tarfile.open(fileobj=io.BytesIO(read(BUNDLE))) as tar:
            shipped = {m.name: tar.extractfile(m).read() for m in tar.getmembers() if m.isfile()}
        self.assertEqual({n: self.files.get("opt/" + n) for n in shipped}, shipped)
        # No kernel module: nothing could bind a display driver to the LAN stand-ins.
        self.assertEqual([n for n in self.files if n.endswith(".ko") or "/modules/" in n], [])

    def test_a_bundle_file_executable_by_anyone_is_executable_there(self):
        # Modes whose lowest bit says otherwise than their execute bits do.
        sys.path.insert(0, LINUX)
        import initramfs
        folder = work_folder("Linux.Initramfs")
        os.makedirs(folder, exist_ok=True)
        bundle = os.path.join(folder, "modes.tar")
        with tarfile.open(bundle, "w") as tar:
            for name, mode in (("owner-runs", 0o700), ("group-runs", 0o650), ("data", 0o644)):
                info = tarfile.TarInfo(f"modes/{name}")
                info.mode, info.size = mode, 1
                tar.addfile(info, io.BytesIO(b"x"))
        modes = {e[0]: (e[1] & 0o111) != 0 for e in
                 entries(initramfs.build(os.path.join(LINUX, "init"), bundle))}
        os.remove(bundle)
        self.assertEqual([modes["opt/modes/" + n] for n in ("owner-runs", "group-runs", "data")],
                         [True, True, False])


if __name__ == "__main__":
    unittest.main()

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The field bundle: what it holds, that it stores nothing of the build, and that its launcher runs
board-check on the bundle's own loader, libraries and pci.ids with an empty environment."""
import gzip
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import tarfile
import unittest

from board import ECAM, NAMES, WORK, Board
from testkit import DRIVER_VERSION, SOURCE_DIR, read

BUNDLE = os.environ.get("BOARD_CHECK_BUNDLE", "")
FOLDER = f"board-check-{DRIVER_VERSION}-x86_64"
LOADER = "ld-linux-x86-64.so.2"
# A name only the bundle's pci.ids gives, put there after its sums were checked.
BUNDLED_VENDOR = "Named By The Bundle"


class FieldBundleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = read(BUNDLE)
        with tarfile.open(fileobj=io.BytesIO(cls.data)) as tar:
            cls.members = tar.getmembers()
            cls.files = {m.name[len(FOLDER) + 1:]: tar.extractfile(m).read()
                         for m in cls.members if m.isfile()}

    def test_named_for_the_version_and_holds_the_tool_and_what_it_needs(self):
        self.assertEqual(os.path.basename(BUNDLE), FOLDER + ".tar.gz")
        self.assertTrue(all(m.name == FOLDER or m.name.startswith(FOLDER + "/")
                            for m in self.members), [m.name for m in self.members])
        for name in ("board-check", "bin/board-check", "board-check.schema.json", "pci.ids",
                     "board-check.1", "README", "SHA256SUMS", "LICENSE", f"lib/{LOADER}",
                     "lib/libc.so.6", "lib/libpci.so.3"):
            self.assertIn(name, self.files)
        self.assertEqual(json.loads(self.files["board-check.schema.json"]),
                         json.loads(read(os.path.join(SOURCE_DIR, "BoardCheck",
                                                      "board-check.schema.json"))))
        executables = {m.name[len(FOLDER) + 1:] for m in self.members
                       if m.isfile() and m.mode == 0o755}
        self.assertEqual(executables, {"board-check", "bin/board-check", f"lib/{LOADER}"})

    def test_carries_the_copyright_of_every_debian_package_it_ships_files_of(self):
        shipped = {name.split("/", 1)[1] for name in self.files if name.startswith("lib/")}
        owners = set()
        for name in shipped | {"pci.ids"}:
            # By the file's name, wherever the package put it, but for another architecture's.
            run = subprocess.run(["dpkg", "-S", f"*/{name}"], capture_output=True, text=True,
                                 check=True)
            found = {line.split(": ", 1)[0].split(":")[0] for line in run.stdout.splitlines()
                     if line.rsplit("/", 1)[-1] == name
                     and not re.search(r"/lib(32|x32)/|i386-linux-gnu", line)}
            self.assertTrue(found, name)
            owners |= found
        notices = {name[len("copyright/"):] for name in self.files
                   if name.startswith("copyright/")}
        # Beside them, board-check's own terms, the Debian package's, and its sources' licence.
        self.assertEqual(notices, owners | {"board-check"})
        for package in owners:
            self.assertEqual(self.files[f"copyright/{package}"],
                             read(f"/usr/share/doc/{package}/copyright"), package)
        self.assertEqual(self.files["copyright/board-check"],
                         read(os.path.join(SOURCE_DIR, "BoardCheck", "debian", "copyright")))
        self.assertEqual(self.files["LICENSE"], read(os.path.join(SOURCE_DIR, "LICENSE")))
        readme = self.files["README"].decode()
        self.assertIn("copyright/PACKAGE", readme)
        self.assertEqual(sorted(re.findall(r"[\w.+-]+", readme.split("shipped here:")[1]
                                           .split("\ncommon-licenses/")[0])), sorted(owners))

    def test_carries_every_licence_text_its_notices_name(self):
        # The machine may have no /usr/share/common-licenses/: what a notice names there is here.
        named = {name for path, data in self.files.items() if path.startswith("copyright/")
                 for name in re.findall(r"/usr/share/common-licenses/(\w[\w.+-]*[\w+])",
                                        data.decode("utf-8", errors="replace"))}
        self.assertIn("GPL-2", named)  # board-check's own terms, as a combined work with libpci
        texts = {path.split("/", 1)[1] for path in self.files
                 if path.startswith("common-licenses/")}
        self.assertEqual(texts, named)
        for name in texts:
            self.assertEqual(self.files[f"common-licenses/{name}"],
                             read(f"/usr/share/common-licenses/{name}"), name)

    def test_sums_cover_every_other_file(self):
        sums = dict(reversed(line.split("  ", 1))
                    for line in self.files["SHA256SUMS"].decode().splitlines())
        self.assertEqual(set(sums), set(self.files) - {"SHA256SUMS"})
        for name, digest in sums.items():
            self.assertEqual(hashlib.sha256(self.files[name]).hexdigest(), digest, name)

    def test_stores_nothing_of_the_machine_the_build_or_the_moment(self):
        # gzip: no file name (FLG.FNAME), time 0; tar: fixed owners, times, sorted order.
        self.assertEqual(self.data[3] & 0x08, 0)
        self.assertEqual(self.data[4:8], b"\0\0\0\0")
        self.assertEqual(gzip.decompress(self.data)[:len(FOLDER)].decode(), FOLDER)
        for m in self.members:
            self.assertEqual((m.mtime, m.uid, m.gid, m.uname, m.gname), (0, 0, 0, "", ""), m.name)
        names = [m.name for m in self.members if m.isfile()]
        self.assertEqual(names, sorted(names))
        # The tool is stripped: the build folder's path is nowhere in it (nor in any file), nor
        # is the linker's build ID, a hash taken over the debugging sections that name it.
        build_dir = os.fsencode(os.path.realpath(os.environ["BUILD_DIR"]))
        self.assertEqual([n for n, d in self.files.items() if build_dir in d], [])
        self.assertNotIn(b".note.gnu.build-id", self.files["bin/board-check"])

    def test_runs_on_its_own_files_alone(self):
        folder = os.path.join(WORK, "field-bundle")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with tarfile.open(fileobj=io.BytesIO(self.data)) as tar:
            tar.extractall(folder)
        root = os.path.join(folder, FOLDER)
        ids = os.path.join(root, "pci.ids")
        with open(ids, encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
        with open(ids, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write(text.replace("\n8086  Intel Corporation\n", f"\n8086  {BUNDLED_VENDOR}\n"))
        board = Board()
        for name, text in (("board.dump", board.dump_text()), ("board.tokens", board.token_text())):
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        # No variable at all, and the loader says what it loaded.
        run = subprocess.run(["env", "-i", "LD_DEBUG=libs", os.path.join(root, "board-check"),
                              "--tokens", os.path.join(folder, "board.tokens"),
                              "--dump", os.path.join(folder, "board.dump"),
                              "--ecam-base", hex(ECAM), "--json"],
                             capture_output=True, text=True, timeout=60)
        # A list of the user's names the functions: the launcher then gives none of its own.
        own = subprocess.run(["env", "-i", os.path.join(root, "board-check"),
                              "--tokens", os.path.join(folder, "board.tokens"),
                              "--dump", os.path.join(folder, "board.dump"), "--pci-ids", NAMES,
                              "--ecam-base", hex(ECAM), "--json"],
                             capture_output=True, text=True, timeout=60)
        # The check after the flash takes no --pci-ids: the launcher gives it none, so what is
        # refused is the missing report, not the options.
        missing = os.path.join(folder, "before.json")
        after = subprocess.run(["env", "-i", os.path.join(root, "board-check"), "--after-flash",
                                missing], capture_output=True, text=True, timeout=60)
        shutil.rmtree(folder)
        self.assertEqual(after.returncode, 2, after.stderr)
        self.assertTrue(after.stderr.startswith(f"board-check: {missing}: "), after.stderr)
        self.assertEqual(own.returncode, 0, own.stderr)
        self.assertEqual(json.loads(own.stdout)["lan"]["bridge"]["name"],
                         "Fixture vendor Fixture root port")
        self.assertEqual(run.returncode, 0, run.stderr[-3000:])
        report = json.loads(run.stdout)
        self.assertTrue(report["lan"]["bridge"]["name"].startswith(BUNDLED_VENDOR), report["lan"])
        # The program's libraries: loaded after the launcher's shell handed over.
        loaded = [line.split("calling init: ", 1)[1] for line in
                  run.stderr.split("transferring control:")[-2].splitlines()
                  if "calling init: " in line]
        self.assertGreater(len(loaded), 3, run.stderr[-3000:])
        self.assertEqual([p for p in loaded if not p.startswith(os.path.join(root, "lib") + "/")],
                         [])


if __name__ == "__main__":
    unittest.main()

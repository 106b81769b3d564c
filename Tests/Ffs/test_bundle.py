"""The release archive: what it holds, how it is stored, and the same bytes from any build
folder."""
import gzip
import hashlib
import io
import os
import subprocess
import tarfile
import unittest

from testkit import (DRIVER_NAME, DRIVER_VERSION, SOURCE_DIR, built, made_block, read, scratch,
                     source)

RELEASE = f"{DRIVER_NAME}-{DRIVER_VERSION}"
ARCHIVE = f"{RELEASE}.tar.gz"
FILES = [f"{DRIVER_NAME}.depex", f"{DRIVER_NAME}.efi", f"{DRIVER_NAME}.ffs",
         f"{DRIVER_NAME}.inf", "README.md", "SHA256SUMS"]
SYMBOLS = f"{RELEASE}-symbols"
SYMBOLS_ARCHIVE = f"{SYMBOLS}.tar.gz"
SYMBOL_FILES = [f"{DRIVER_NAME}.debug", f"{DRIVER_NAME}.map", "SHA256SUMS"]
GZIP_FNAME = 0x08


def unpack(archive, folder):
    """The archive's members, and its files by name inside folder."""
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        members = tar.getmembers()
        files = {m.name.removeprefix(folder + "/"): tar.extractfile(m).read()
                 for m in members if m.isfile()}
    return members, files


class ReleaseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.archive = built(ARCHIVE)
        cls.members, cls.files = unpack(cls.archive, RELEASE)

    def test_holds_the_build_outputs_in_one_folder(self):
        self.assertEqual([m.name for m in self.members], [RELEASE] +
                         [f"{RELEASE}/{name}" for name in FILES])
        for name in FILES[:4]:
            self.assertEqual(self.files[name], built(name), name)

    def test_sums_cover_every_other_file(self):
        lines = self.files["SHA256SUMS"].decode().splitlines()
        self.assertEqual(lines, [f"{hashlib.sha256(self.files[n]).hexdigest()}  {n}"
                                 for n in FILES[:-1]])

    def test_readme_is_the_repository_readmes_integrator_block(self):
        self.assertEqual(self.files["README.md"].decode(),
                         f"# {DRIVER_NAME} {DRIVER_VERSION}\n\n{made_block(source('BoardServicesPkg/README.md'))}\n")

    def test_stores_nothing_of_the_machine_or_the_moment(self):
        for m in self.members:
            self.assertEqual((m.mtime, m.uid, m.gid, m.uname, m.gname), (0, 0, 0, "", ""), m.name)
            self.assertEqual(m.mode, 0o755 if m.isdir() else 0o644, m.name)
        flags, mtime = self.archive[3], self.archive[4:8]
        self.assertEqual((flags & GZIP_FNAME, mtime), (0, bytes(4)))
        self.assertEqual(len(gzip.decompress(self.archive)) % 512, 0)


class SymbolsArchiveTest(unittest.TestCase):
    """The symbol file and the map, beside the release, with sums of their own."""

    def test_holds_the_symbol_file_and_the_map_with_their_sums(self):
        archive = built(SYMBOLS_ARCHIVE)
        members, files = unpack(archive, SYMBOLS)
        self.assertEqual([m.name for m in members],
                         [SYMBOLS] + [f"{SYMBOLS}/{name}" for name in SYMBOL_FILES])
        for name in SYMBOL_FILES[:-1]:
            self.assertEqual(files[name], built(name), name)
        self.assertEqual(files["SHA256SUMS"].decode().splitlines(),
                         [f"{hashlib.sha256(files[n]).hexdigest()}  {n}"
                          for n in SYMBOL_FILES[:-1]])
        for m in members:
            self.assertEqual((m.mtime, m.uid, m.gid, m.uname, m.gname), (0, 0, 0, "", ""), m.name)

    def test_the_map_is_of_the_shipped_image_at_base_0(self):
        text = built(f"{DRIVER_NAME}.map").decode("ascii")
        self.assertIn("Preferred load address is 0000000000000000", text)
        self.assertRegex(text, r"\n\s*entry point at\s+0001:[0-9a-f]{8}\n")


class ReproducibleTest(unittest.TestCase):
    """Two fresh build folders at different paths (one with a blank and a non-ASCII letter), in
    the build tree, building only the release."""

    def configure_and_build(self, folder):
        configure = [os.environ["CMAKE_COMMAND"], "-S", SOURCE_DIR, "-B", folder,
                     "-G", os.environ["CMAKE_GENERATOR"],
                     f"-DCMAKE_CXX_COMPILER={os.environ['CMAKE_CXX_COMPILER']}",
                     "-DBUILD_TESTING=OFF", "-DBUILD_BOARD=OFF"]
        build = [os.environ["CMAKE_COMMAND"], "--build", folder, "--target",
                 f"{DRIVER_NAME}-bundle", f"{DRIVER_NAME}-symbols"]
        for command in (configure, build):
            run = subprocess.run(command, capture_output=True, text=True, timeout=600)
            self.assertEqual(run.returncode, 0, run.stdout[-3000:] + run.stderr[-3000:])
        return [read(os.path.join(folder, name)) for name in (ARCHIVE, SYMBOLS_ARCHIVE)]

    def test_two_build_folders_give_the_same_bytes(self):
        with scratch("release-") as tmp:
            first = self.configure_and_build(os.path.join(tmp, "a"))
            second = self.configure_and_build(os.path.join(tmp, "another folder ü", "build"))
        for name, one, other, this in zip((ARCHIVE, SYMBOLS_ARCHIVE), first, second,
                                          (built(ARCHIVE), built(SYMBOLS_ARCHIVE))):
            self.assertEqual(one, other, name)
            # and the same as this build's, made with the tests and the board configured too
            self.assertEqual(one, this, name)


if __name__ == "__main__":
    unittest.main()

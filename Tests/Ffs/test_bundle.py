"""The release archive: what it holds, how it is stored, and the same bytes from any build
folder."""
import gzip
import hashlib
import io
import os
import subprocess
import tarfile
import tempfile
import unittest

from testkit import DRIVER_NAME, DRIVER_VERSION, SOURCE_DIR, built, made_block, source

RELEASE = f"{DRIVER_NAME}-{DRIVER_VERSION}"
ARCHIVE = f"{RELEASE}.tar.gz"
FILES = [f"{DRIVER_NAME}.depex", f"{DRIVER_NAME}.efi", f"{DRIVER_NAME}.ffs",
         f"{DRIVER_NAME}.inf", "README.md", "SHA256SUMS"]
GZIP_FNAME = 0x08


class ReleaseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.archive = built(ARCHIVE)
        with tarfile.open(fileobj=io.BytesIO(cls.archive)) as tar:
            cls.members = tar.getmembers()
            cls.files = {m.name.removeprefix(RELEASE + "/"): tar.extractfile(m).read()
                         for m in cls.members if m.isfile()}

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
                         f"# {DRIVER_NAME} {DRIVER_VERSION}\n\n{made_block(source('README.md'))}\n")

    def test_stores_nothing_of_the_machine_or_the_moment(self):
        for m in self.members:
            self.assertEqual((m.mtime, m.uid, m.gid, m.uname, m.gname), (0, 0, 0, "", ""), m.name)
            self.assertEqual(m.mode, 0o755 if m.isdir() else 0o644, m.name)
        flags, mtime = self.archive[3], self.archive[4:8]
        self.assertEqual((flags & GZIP_FNAME, mtime), (0, bytes(4)))
        self.assertEqual(len(gzip.decompress(self.archive)) % 512, 0)


class ReproducibleTest(unittest.TestCase):
    """Two fresh build folders at different paths, building only the release."""

    def configure_and_build(self, folder):
        configure = [os.environ["CMAKE_COMMAND"], "-S", SOURCE_DIR, "-B", folder,
                     "-G", os.environ["CMAKE_GENERATOR"],
                     f"-DCMAKE_CXX_COMPILER={os.environ['CMAKE_CXX_COMPILER']}",
                     "-DBUILD_TESTING=OFF", "-DBUILD_BOARD=OFF"]
        build = [os.environ["CMAKE_COMMAND"], "--build", folder, "--target",
                 f"{DRIVER_NAME}-bundle"]
        for command in (configure, build):
            run = subprocess.run(command, capture_output=True, text=True, timeout=600)
            self.assertEqual(run.returncode, 0, run.stdout[-3000:] + run.stderr[-3000:])
        with open(os.path.join(folder, ARCHIVE), "rb") as f:
            return f.read()

    def test_two_build_folders_give_the_same_bytes(self):
        with tempfile.TemporaryDirectory(prefix="release-") as tmp:
            first = self.configure_and_build(os.path.join(tmp, "a"))
            second = self.configure_and_build(os.path.join(tmp, "another", "build-folder"))
        self.assertEqual(first, second)
        # and the same as this build's, made with the tests and the board configured too
        self.assertEqual(first, built(ARCHIVE))


if __name__ == "__main__":
    unittest.main()

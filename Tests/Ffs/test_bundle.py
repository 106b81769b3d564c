# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The release archive: what it holds, how it is stored, and the same bytes from any build
folder."""
import gzip
import hashlib
import io
import os
import re
import subprocess
import tarfile
import unittest

from boardfacts import Module, Setup
from testkit import DRIVER_NAME, DRIVER_VERSION, SOURCE_DIR, built, read, scratch

RELEASE = f"{DRIVER_NAME}-{DRIVER_VERSION}"
ARCHIVE = f"{RELEASE}.tar.gz"
PACKAGE = "BoardServicesPkg"
# The package's own files, shipped from the source tree: the templates filled in, the headers as
# they are.
PACKAGE_SOURCES = ["BoardServicesPkg.dec", "Include/Protocol/BoardCleanupTrigger.h",
                   "Include/Protocol/BoardRegisterAccess.h", "Include/Protocol/BoardServices.h",
                   "Include/Protocol/BoardSetupItemHide.h", "Include/Protocol/BoardSmbiosEdit.h",
                   "README.md"]
# The modules the release ships: the driver, and the platform-side modules built beside it.
MODULES = [DRIVER_NAME, Module.BridgeName, Module.RegisterAccessName, Module.SmbiosEditName,
           Module.CleanupTriggerName]


def output(module, ext):
    """Where the build writes a module's file: the driver's at the top, the shipped platform-side
    modules' images in Platform/ and their other files in Modules/<name>/."""
    if module == DRIVER_NAME:
        return f"{module}{ext}"
    if ext in (".efi", ".debug", ".map"):
        return f"Platform/{module}{ext}"
    return f"Modules/{module}/{module}{ext}"


# The build's outputs, by their path in the release: each module's binaries and the UNI files its
# INF names, in its folder of the package; each .ffs beside the package.
BINARIES = {f"{PACKAGE}/{m}/{m}{ext}": output(m, ext)
            for m in MODULES for ext in (".depex", ".efi", ".inf", ".uni", "Extra.uni")} | {
                f"{m}.ffs": output(m, ".ffs") for m in MODULES}
# The tree's licence, at the top of both archives.
LICENSE = "LICENSE"
# Made from the DEC as the release is written.
PACKAGE_UNI = [f"{PACKAGE}.uni", f"{PACKAGE}Extra.uni"]
FILES = sorted([*BINARIES, *(f"{PACKAGE}/{n}" for n in PACKAGE_SOURCES + PACKAGE_UNI), LICENSE]) + [
    "SHA256SUMS"]
# EDK2's file header names the holder and the licence in every source file of the package.
COPYRIGHT = "Copyright (c) 2026 - 2027, BoardServicesDxe developers. All rights reserved.<BR>"
SPDX_LINE = "SPDX-" "License-Identifier: BSD-2-Clause-Patent"  # split: not this file's own line
HEADER_OPENINGS = {".h": "/** @file", ".dec": "## @file", ".inf": "## @file",
                   ".uni": "// /** @file"}
FOLDERS = ["", f"/{PACKAGE}"] + [f"/{PACKAGE}/{m}" for m in sorted(MODULES)] + [
    f"/{PACKAGE}/Include", f"/{PACKAGE}/Include/Protocol"]
SYMBOLS = f"{RELEASE}-symbols"
SYMBOLS_ARCHIVE = f"{SYMBOLS}.tar.gz"
SYMBOL_FILES = sorted([f"{m}{ext}" for m in MODULES for ext in (".debug", ".map")] + [LICENSE]) + [
    "SHA256SUMS"]
GZIP_FNAME = 0x08


def text(data, name="file"):
    """A shipped text file's lines: CRLF ends every line, and no lone LF or CR is left."""
    decoded = data.decode("utf-8")
    if not decoded.endswith("\r\n"):
        raise AssertionError(f"{name}: the last line has no CRLF")
    lines = decoded[:-2].split("\r\n")
    for n, line in enumerate(lines, 1):
        if "\n" in line or "\r" in line:
            raise AssertionError(f"{name}:{n}: a line ending other than CRLF")
    return lines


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

    def test_holds_the_package_with_the_build_outputs_in_one_folder(self):
        self.assertEqual([m.name for m in self.members],
                         [RELEASE + f for f in FOLDERS] + [f"{RELEASE}/{name}" for name in FILES])
        for name, output in BINARIES.items():
            self.assertEqual(self.files[name], built(output), name)
        self.assertEqual(self.files[LICENSE], read(os.path.join(SOURCE_DIR, LICENSE)))

    def test_package_sources_are_shipped_with_every_placeholder_filled(self):
        for name in PACKAGE_SOURCES:
            with self.subTest(name):
                shipped = "\n".join(text(self.files[f"{PACKAGE}/{name}"], name)) + "\n"
                with open(os.path.join(SOURCE_DIR, PACKAGE, name), encoding="utf-8") as f:
                    original = f.read()
                self.assertNotRegex(shipped, r"@[A-Z_]+@")
                if name.endswith(".h"):
                    self.assertEqual(shipped, original)
                else:
                    self.assertIn("@VERSION@", original)  # a template, filled from the module
                    self.assertIn(DRIVER_VERSION, shipped)

    def test_text_files_are_in_edk2_form(self):
        """CRLF throughout; every source file opens with EDK2's file header, holding the copyright
        and the licence; a header file includes itself once by '#pragma once', not by a guard."""
        for name, data in self.files.items():
            kind = os.path.splitext(name)[1]
            if kind in (".efi", ".depex", ".ffs") or name in ("SHA256SUMS", LICENSE):
                continue  # binaries, and the release's own files beside the package
            with self.subTest(name):
                lines = text(data, name)
                if kind == ".md":
                    continue
                self.assertEqual(lines[0], HEADER_OPENINGS[kind])
                closing = lines.index("**/" if kind == ".h" else "// **/" if kind == ".uni"
                                      else "##")
                header = [line.lstrip("#/ ") for line in lines[1:closing]]
                self.assertIn(COPYRIGHT, header)
                self.assertIn(SPDX_LINE, header)
                if kind == ".h":
                    self.assertEqual(lines[closing + 1:closing + 3], ["", "#pragma once"])
                    self.assertFalse([line for line in lines if line.startswith("#ifndef")])

    def test_uni_files_hold_what_the_dec_and_the_inf_name(self):
        """The UNI files each DEC and INF names, with the strings EDK2's checker looks for: the
        abstract, the description, the name, and each PCD's prompt and help."""
        for name in [n for n in self.files if n.endswith((".dec", ".inf"))]:
            with self.subTest(name):
                lines = text(self.files[name], name)
                folder = os.path.dirname(name)
                kind = "PACKAGE" if name.endswith(".dec") else "MODULE"
                uni = re.search(rf"^  {kind}_UNI_FILE +=\s*(\S+)$", "\n".join(lines), re.M)[1]
                extra = lines[lines.index('[UserExtensions.TianoCore."ExtraFiles"]') + 1].strip()
                strings = "\n".join(text(self.files[f"{folder}/{uni}"], uni))
                for key in ("ABSTRACT", "DESCRIPTION"):
                    self.assertRegex(strings, rf'#string STR_{kind}_{key} +#language en-US "\S')
                self.assertRegex("\n".join(text(self.files[f"{folder}/{extra}"], extra)),
                                 rf'#string STR_PROPERTIES_{kind}_NAME\n#language en-US\n"\S')
                pcds = re.findall(r"^  (\w+)\.(\w+)\|", "\n".join(lines), re.M)
                for space, pcd in pcds if kind == "PACKAGE" else []:
                    for key in ("PROMPT", "HELP"):
                        self.assertRegex(strings, rf'#string STR_{space}_{pcd}_{key} +'
                                                  r'#language en-US "\S')

    def test_sums_cover_every_other_file(self):
        lines = self.files["SHA256SUMS"].decode().splitlines()
        self.assertEqual(lines, [f"{hashlib.sha256(self.files[n]).hexdigest()}  {n}"
                                 for n in FILES[:-1]])

    def readme(self):
        return "\n".join(text(self.files[f"{PACKAGE}/README.md"])) + "\n"

    def test_readme_lists_the_package_and_gives_paths_it_holds(self):
        listed = re.findall(r"^\| `([^`]+)` \|", self.readme().split("\n## ")[0], re.M)
        shipped = [n.removeprefix(f"{PACKAGE}/") for n in FILES if n.startswith(f"{PACKAGE}/")]
        self.assertEqual(sorted(listed), shipped)
        # The FDF's INF lines and the DSC's component lines, as a workspace holding the package
        # names the INFs (the driver's first), and the headers the consumer's code includes.
        infs = [f"{PACKAGE}/{m}/{m}.inf" for m in MODULES]
        for found in (re.findall(r"^    INF (\S+)$", self.readme(), re.M),
                      re.findall(rf"^    ({PACKAGE}/\S+\.inf)$", self.readme(), re.M)):
            self.assertEqual(found[0], infs[0])
            self.assertEqual(sorted(set(found)), sorted(infs))
        includes = re.findall(r"^    #include <(Protocol/\S+)>$", self.readme(), re.M)
        self.assertTrue(includes)
        for header in includes:
            self.assertIn(f"{PACKAGE}/Include/{header}", self.files)

    def test_readme_setup_rows_are_the_facts(self):
        rows = re.findall(r"^\| (\d+) \| (\d+) \|$", self.readme(), re.M)
        self.assertEqual([(int(t), int(i)) for t, i in rows],
                         [(r.Token, r.Item) for r in Setup.Rows])
        self.assertIn(f"item {Setup.VariantSetItem} on form `{Setup.Form}` when the flag is set",
                      self.readme())
        self.assertIn(f"item {Setup.VariantClearItem} on form `{Setup.PlatformForm}` when it is "
                      "clear", self.readme().replace("\n", " "))

    def test_stores_nothing_of_the_machine_or_the_moment(self):
        for m in self.members:
            self.assertEqual((m.mtime, m.uid, m.gid, m.uname, m.gname), (0, 0, 0, "", ""), m.name)
            self.assertEqual(m.mode, 0o755 if m.isdir() else 0o644, m.name)
        flags, mtime = self.archive[3], self.archive[4:8]
        self.assertEqual((flags & GZIP_FNAME, mtime), (0, bytes(4)))
        self.assertEqual(len(gzip.decompress(self.archive)) % 512, 0)


class SymbolsArchiveTest(unittest.TestCase):
    """The symbol file and the map, beside the release, with the licence and sums of their own."""

    def test_holds_the_symbol_file_and_the_map_with_their_sums(self):
        archive = built(SYMBOLS_ARCHIVE)
        members, files = unpack(archive, SYMBOLS)
        self.assertEqual([m.name for m in members],
                         [SYMBOLS] + [f"{SYMBOLS}/{name}" for name in SYMBOL_FILES])
        for name in SYMBOL_FILES[:-1]:
            if name == LICENSE:
                self.assertEqual(files[name], read(os.path.join(SOURCE_DIR, LICENSE)))
                continue
            stem, ext = os.path.splitext(name)
            self.assertEqual(files[name], built(output(stem, ext)), name)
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
    """A fresh build folder at another path (with a blank and a non-ASCII letter), in the build
    tree, building only the release; its bytes against this build's, made at another time, in
    another folder, with the tests and the board configured too. A path, a date or a
    configuration that leaked into the bytes shows in that one comparison."""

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

    def test_a_fresh_build_folder_gives_this_builds_bytes(self):
        with scratch("release-") as tmp:
            fresh = self.configure_and_build(os.path.join(tmp, "another folder ü", "build"))
        for name, one, this in zip((ARCHIVE, SYMBOLS_ARCHIVE), fresh,
                                   (built(ARCHIVE), built(SYMBOLS_ARCHIVE))):
            self.assertEqual(one, this, name)

if __name__ == "__main__":
    unittest.main()

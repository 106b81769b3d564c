# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The Debian package as built: lintian finds nothing at any level (an override carries its
reason), its tool is hardened as Debian's own are, it holds what a user of Debian's tools expects
where they expect it, the same inputs give the same bytes, and the tool extracted from it runs on
a small board."""
import gzip
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

from debian.copyright import Copyright

from board import ECAM, Board
from testkit import DRIVER_VERSION, LICENCE, LICENCE_HOLDER, SOURCE_DIR, read, scratch

PACKAGE = os.environ.get("BOARD_CHECK_DEB", "")
TOOL = os.path.join(SOURCE_DIR, "BoardCheck")
LINTIAN_LEVELS = "error,warning,info,pedantic,experimental"
FILES = {"usr/bin/board-check", "usr/share/man/man1/board-check.1.gz",
         "usr/share/board-check/board-check.schema.json", "usr/share/doc/board-check/copyright",
         "usr/share/doc/board-check/changelog.Debian.gz", "usr/share/lintian/overrides/board-check"}


def field(name):
    return subprocess.run(["dpkg-deb", "-f", PACKAGE, name], capture_output=True, text=True,
                          check=True).stdout.strip()


class PackageTest(unittest.TestCase):
    def test_lintian_reports_no_tag_but_those_overridden_with_their_reason(self):
        # lintian leaves its caches in TMPDIR, and fails on a TMPDIR whose path has a blank or a
        # letter beyond ASCII (the build tree's may): a folder of the system's own, removed after.
        with tempfile.TemporaryDirectory(prefix="board-check-lintian-") as tmp:
            run = subprocess.run(["lintian", "--pedantic", "--display-info",
                                  "--display-experimental", "--fail-on", LINTIAN_LEVELS, PACKAGE],
                                 capture_output=True, text=True, timeout=300,
                                 env={**os.environ, "TMPDIR": tmp})
        # Every level's tags (an override that silences nothing is one, unused-override).
        tags = [line for line in run.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
        self.assertEqual((run.returncode, tags), (0, []), run.stdout + run.stderr)
        # Every override says why, in a comment right above it.
        lines = read(os.path.join(TOOL, "debian", "lintian-overrides")).decode().splitlines()
        for i, line in enumerate(lines):
            if line and not line.startswith("#"):
                self.assertTrue(i > 0 and lines[i - 1].startswith("# "), line)

    def test_tool_is_hardened_as_debians_own(self):
        # lintian sees PIE, RELRO, BIND_NOW and fortified calls, but an override would silence
        # it, and it has no tag for the stack protector: the tool's own ELF headers say them all.
        with scratch("deb-") as root:
            subprocess.run(["dpkg-deb", "-x", PACKAGE, root], check=True)
            elf = subprocess.run(["readelf", "-W", "--file-header", "--program-headers",
                                  "--dynamic", "--dyn-syms",
                                  os.path.join(root, "usr", "bin", "board-check")],
                                 capture_output=True, text=True, check=True).stdout
        imported = set(re.findall(r" UND (\w+)@", elf))
        found = {"PIE": bool(re.search(r"Type:\s+DYN", elf)) and
                 bool(re.search(r"\(FLAGS_1\)\s+Flags:.* PIE", elf)),
                 "RELRO": " GNU_RELRO " in elf,
                 "BIND_NOW": bool(re.search(r"\(FLAGS\)\s+BIND_NOW", elf)),
                 "stack protector": "__stack_chk_fail" in imported,
                 "fortify": any(re.fullmatch(r"__\w+_chk", s) and s != "__stack_chk_fail"
                                for s in imported)}
        self.assertEqual([name for name, present in found.items() if not present], [], elf)

    def test_copyright_gives_the_terms_as_they_are(self):
        with scratch("deb-") as root:
            subprocess.run(["dpkg-deb", "-x", PACKAGE, root], check=True)
            with open(os.path.join(root, "usr", "share", "doc", "board-check", "copyright"),
                      encoding="utf-8") as f:
                text = f.read()
        terms = Copyright(io.StringIO(text), strict=True)  # machine-readable format 1.0
        self.assertNotIn("proprietary", text.lower())
        # The program, linked with libpci, as a combined work; our sources on their own terms,
        # in the licence's own words.
        self.assertEqual(terms.header.license.synopsis, "GPL-2+")
        ours = terms.find_files_paragraph("usr/bin/board-check")
        self.assertEqual((ours.copyright, ours.license.synopsis), (LICENCE_HOLDER, LICENCE))
        texts = {p.license.synopsis: p.license.text for p in terms.all_license_paragraphs()}
        licence = read(os.path.join(SOURCE_DIR, "LICENSES", f"{LICENCE}.txt")).decode()
        self.assertEqual(texts[LICENCE].replace("\n.\n", "\n").split(),
                         licence.split("\n", 1)[1].split())
        self.assertIn("/usr/share/common-licenses/GPL-2", text)
        self.assertTrue(os.path.exists("/usr/share/common-licenses/GPL-2"))
        # Each library package it loads, directly or through libpci3, is named for what it is.
        loaded = {d.split()[0] for d in field("Depends").split(",") if d.strip() != "pci.ids"}
        through = subprocess.run(["dpkg-query", "-W", "-f", "${Depends}", "libpci3"],
                                 capture_output=True, text=True, check=True).stdout
        indirect = {d.split()[0] for d in through.split(",")} - loaded - {"pci.ids"}
        comment = " ".join(terms.header.comment.split())
        self.assertEqual((loaded | indirect) - set(re.findall(r"[\w.+-]+", comment)), set())
        self.assertIn("libpci3 loads libudev (libudev1) and zlib (zlib1g) for itself", comment)
        self.assertEqual(indirect, {"libudev1", "zlib1g"})

    def test_holds_the_tool_its_page_schema_and_notices_for_its_version(self):
        self.assertEqual(os.path.basename(PACKAGE),
                         f"board-check_{field('Version')}_amd64.deb")
        self.assertTrue(field("Version").startswith(DRIVER_VERSION + "-"), field("Version"))
        listing = subprocess.run(["dpkg-deb", "--contents", PACKAGE], capture_output=True,
                                 text=True, check=True).stdout.splitlines()
        entries = {line.split()[-1].removeprefix("./"): line.split()[:2] for line in listing}
        self.assertEqual({n for n, (mode, _) in entries.items() if mode.startswith("-")}, FILES)
        self.assertEqual({owner for _, owner in entries.values()}, {"root/root"})
        self.assertEqual(entries["usr/bin/board-check"][0], "-rwxr-xr-x")
        depends = [d.strip() for d in field("Depends").split(",")]
        self.assertIn("pci.ids", depends)
        self.assertTrue(any(d.startswith("libpci3 ") for d in depends), depends)

    def test_same_inputs_give_the_same_package(self):
        with scratch("deb-") as work:
            again = os.path.join(work, "again.deb")
            subprocess.run(
                [sys.executable, "-B", os.path.join(TOOL, "debpackage.py"),
                 "--binary", os.environ["BOARD_CHECK"], "--man", os.environ["BOARD_CHECK_MAN"],
                 "--schema", os.path.join(TOOL, "board-check.schema.json"),
                 "--changelog", os.path.join(TOOL, "debian", "changelog"),
                 "--copyright", os.path.join(TOOL, "debian", "copyright"),
                 "--overrides", os.path.join(TOOL, "debian", "lintian-overrides"),
                 "--version", DRIVER_VERSION, "--strip", os.environ["BOARD_CHECK_STRIP"],
                 "--work", os.path.join(work, "tree"), "-o", again], check=True)
            self.assertEqual(read(again), read(PACKAGE))

    def test_extracted_tool_runs_and_its_page_and_notices_read(self):
        with scratch("deb-") as root:
            subprocess.run(["dpkg-deb", "-x", PACKAGE, root], check=True)
            tool = os.path.join(root, "usr", "bin", "board-check")
            version = subprocess.run([tool, "--version"], capture_output=True, text=True)
            self.assertEqual((version.returncode, version.stdout),
                             (0, f"board-check {DRIVER_VERSION}\n"))
            board = Board()
            for name, text in (("board.dump", board.dump_text()),
                               ("board.tokens", board.token_text())):
                with open(os.path.join(root, name), "w") as f:
                    f.write(text)
            run = subprocess.run([tool, "--tokens", os.path.join(root, "board.tokens"),
                                  "--dump", os.path.join(root, "board.dump"),
                                  "--ecam-base", hex(ECAM), "--json"],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(json.loads(run.stdout)["warnings"], [])
            page = os.path.join(root, "usr", "share", "man", "man1", "board-check.1.gz")
            self.assertEqual(read(page)[4:8], b"\0\0\0\0")  # gzip -n: no time
            lint = subprocess.run(["mandoc", "-T", "lint", page], capture_output=True, text=True)
            self.assertEqual((lint.returncode, lint.stdout + lint.stderr), (0, ""))
            copyright_file = os.path.join(root, "usr", "share", "doc", "board-check", "copyright")
            self.assertTrue(read(copyright_file).startswith(
                b"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
            changes = gzip.decompress(read(os.path.join(root, "usr", "share", "doc",
                                                        "board-check", "changelog.Debian.gz")))
            self.assertTrue(changes.startswith(f"board-check ({field('Version')})".encode()))


if __name__ == "__main__":
    unittest.main()

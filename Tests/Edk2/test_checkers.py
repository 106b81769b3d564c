# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""EDK2's own checkers on the package as the release ships it, beside EDK2's PcAtChipsetPkg as
the reference: ECC, and PatchCheck on a commit of the package. A kind of finding the reference
does not also get fails; each run's findings, by kind, are printed for both."""
import collections
import csv
import os
import shutil
import subprocess
import tarfile
import unittest

import edk2source
from testkit import DRIVER_NAME, DRIVER_VERSION, built_path, scratch

PACKAGE = "BoardServicesPkg"
REFERENCE = "PcAtChipsetPkg"
RELEASE = f"{DRIVER_NAME}-{DRIVER_VERSION}"
# ECC 2022.11 asks every header for a #ifndef guard ([6001]); EDK2's newer headers, and ours,
# use '#pragma once', which its check does not know. Taken on a header that has it, and only there.
PRAGMA_ONCE_KIND = "6001"
# A commit as EDK2's contribution rules want it: a subject naming the package, a sign-off.
COMMIT_MESSAGE = """{package}: the package as shipped

The package's files, in one commit, for EDK2's PatchCheck.

Signed-off-by: Release Check <release-check@example.com>
"""
# How an EDK2 tree keeps firmware binaries: never as text, so git neither diffs nor converts them.
GITATTRIBUTES = b"*.efi binary\r\n*.depex binary\r\n"


def unpack_package(folder):
    with tarfile.open(built_path(f"{RELEASE}.tar.gz")) as tar:
        tar.extractall(folder, members=[m for m in tar.getmembers()
                                        if m.name.startswith(f"{RELEASE}/{PACKAGE}")])
    return os.path.join(folder, RELEASE, PACKAGE)


def ecc(package, work):
    """ECC's findings on the package: [(code, message, file, line)]."""
    tools = os.path.join(edk2source.SOURCE, "BaseTools", "Source", "Python", "Ecc")
    report = os.path.join(work, "ecc.csv")
    run = subprocess.run(
        [edk2source.PYTHON, os.path.join(os.path.dirname(__file__), "ecc.py"),
         "-c", os.path.join(tools, "config.ini"), "-e", os.path.join(tools, "exception.xml"),
         "-t", package, "-r", report],
        cwd=work, env=edk2source.environment(), capture_output=True, text=True, timeout=600)
    if run.returncode or not os.path.exists(report):
        raise AssertionError(f"ECC failed ({run.returncode}):\n{run.stdout[-3000:]}"
                             f"{run.stderr[-3000:]}")
    with open(report, newline="") as f:
        rows = list(csv.reader(f))[1:]
    return [(r[1].strip(), r[2].strip(), r[3].strip(), r[4].strip()) for r in rows]


def patchcheck(package, work):
    """PatchCheck's verdict on a commit that adds the package: its exit status and the kinds of
    problem it names (' * KIND' lines), with their counts."""
    repo = os.path.join(work, "repository")
    shutil.copytree(package, os.path.join(repo, os.path.basename(package)))
    with open(os.path.join(repo, ".gitattributes"), "wb") as f:
        f.write(GITATTRIBUTES)
    git = ["git", "-c", "user.name=Release Check", "-c", "user.email=release-check@example.com",
           "-c", "core.autocrlf=false", "-c", "init.defaultBranch=main"]
    env = dict(os.environ, GIT_CONFIG_NOSYSTEM="1", GIT_CONFIG_GLOBAL=os.devnull)
    for command in (["init", "-q"], ["add", "-A"],
                    ["commit", "-q", "-m", COMMIT_MESSAGE.format(
                        package=os.path.basename(package))]):
        subprocess.run(git + command, cwd=repo, env=env, check=True, capture_output=True)
    run = subprocess.run(
        [edk2source.PYTHON, os.path.join(edk2source.SOURCE, "BaseTools", "Scripts",
                                         "PatchCheck.py"), "-1"],
        cwd=repo, env=env, capture_output=True, text=True, timeout=600)
    kinds = collections.Counter(line[3:].strip() for line in run.stdout.splitlines()
                                if line.startswith(" * "))
    return run.returncode, kinds, run.stdout


def by_kind(findings):
    return collections.Counter(f"[{code}] {message}" for code, message, _, _ in findings)


class Edk2CheckersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        edk2source.ensure()
        cls.work = cls.enterClassContext(scratch("edk2-checkers-"))
        cls.package = unpack_package(os.path.join(cls.work, "release"))
        cls.reference = os.path.join(edk2source.SOURCE, REFERENCE)

    def checked(self, what, function, folder):
        work = os.path.join(self.work, what)
        os.makedirs(work)
        return function(folder, work)

    def test_ecc_finds_no_kind_the_reference_does_not(self):
        ours = self.checked("ecc-package", ecc, self.package)
        reference = self.checked("ecc-reference", ecc, self.reference)
        for name, findings in ((PACKAGE, ours), (REFERENCE, reference)):
            print(f"ECC on {name}: {len(findings)} finding(s)")
            for kind, count in sorted(by_kind(findings).items()):
                print(f"  {count:4} {kind}")
        known = {code for code, _, _, _ in reference}
        for code, message, path, line in ours:
            if code == PRAGMA_ONCE_KIND:
                with open(path, encoding="utf-8", newline="") as f:
                    self.assertIn("#pragma once", f.read().split("\r\n"), path)
                continue
            self.assertIn(code, known, f"{path}:{line}: [{code}] {message}")

    def test_patchcheck_finds_nothing_the_reference_does_not(self):
        status, kinds, output = self.checked("patchcheck-package", patchcheck, self.package)
        ref_status, ref_kinds, ref_output = self.checked("patchcheck-reference", patchcheck,
                                                         self.reference)
        for name, found, text in ((PACKAGE, kinds, output), (REFERENCE, ref_kinds, ref_output)):
            print(f"PatchCheck on a commit of {name}: {sum(found.values())} problem(s)")
            for kind, count in sorted(found.items()):
                print(f"  {count:4} {kind}")
            print("  " + "\n  ".join(line for line in text.splitlines()
                                     if not line.startswith(("   ", " * "))))
        self.assertEqual(ref_status, 0, ref_output)
        self.assertEqual(set(kinds) - set(ref_kinds), set(), output)
        self.assertEqual(status, 0, output)


if __name__ == "__main__":
    unittest.main()

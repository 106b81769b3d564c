# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Every file of the tree says its licence and its holder: reuse lint passes; each file of ours
that can carry a comment has the two lines at its head (after a shebang), each document at its
end; what .reuse/dep5 covers and LICENSE name the same holder and licence."""
import os
import re
import subprocess
import unittest

from debian.copyright import Copyright

from testkit import LICENCE, LICENCE_HOLDER, SOURCE_DIR, read

# REUSE-IgnoreStart: the lines themselves, as the files carry them, are not this file's own.
TAGS = (f"SPDX-FileCopyrightText: {LICENCE_HOLDER}", f"SPDX-License-Identifier: {LICENCE}")
# REUSE-IgnoreEnd
MARKERS = ("//", "#", '.\\"')  # C and C++; Python, shell, CMake and the like; roff
# Not checked here: the EDK2 package's files, which take EDK2's own header (the package's checks
# hold it), and what reuse itself leaves out, the licence texts and its own dep5.
SKIPPED = ("BoardServicesPkg/", "LICENSE", ".reuse/")


def tree_files():
    """The files of the tree, new ones included, but none git ignores."""
    names = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                           cwd=SOURCE_DIR, capture_output=True, text=True, check=True).stdout
    return sorted(n for n in set(names.split("\0"))
                  if n and os.path.isfile(os.path.join(SOURCE_DIR, n)))


# Files of other projects the tests keep as they are, with their own licence.
THIRD_PARTY = {"Tests/BoardCheck/lspci/cap-rcec": "GPL-2.0-or-later"}


def dep5():
    with open(os.path.join(SOURCE_DIR, ".reuse", "dep5"), encoding="utf-8") as f:
        return Copyright(f)


def head_problem(name, lines):
    """What is wrong with the file's licence lines, as file:line: what was expected, or None."""
    if name.endswith(".md"):
        at, want = max(len(lines) - 2, 0), [f"<!-- {tag} -->" for tag in TAGS]
        if lines[at:] == want:
            return None
        return f"{name}:{at + 1}: expected its last two lines to be {want}"
    at = 1 if lines and lines[0].startswith("#!") else 0
    for marker in MARKERS:
        if lines[at:at + 2] == [f"{marker} {tag}" for tag in TAGS]:
            return None
    return (f"{name}:{at + 1}: expected the two lines '{TAGS[0]}' and '{TAGS[1]}' in the file's "
            f"comment form ({', '.join(MARKERS)}) at its head")


class Licence(unittest.TestCase):
    def test_reuse_lint_passes(self):
        run = subprocess.run(["reuse", "--root", SOURCE_DIR, "lint"], capture_output=True,
                             text=True, timeout=60)
        # Its report lists each file that lacks copyright or licence as "* PATH".
        lacking = re.findall(r"^\* (.+)$", run.stdout.split("# SUMMARY")[0], re.M)
        if run.returncode or lacking:
            names = ", ".join(os.path.relpath(p, SOURCE_DIR) for p in lacking)
            self.fail(f"reuse lint (status {run.returncode}): {names or 'see its report'}: "
                      "no copyright or licence: add the two lines, or a paragraph of "
                      ".reuse/dep5\n" + run.stdout + run.stderr)
        used = ", ".join(sorted({LICENCE, *THIRD_PARTY.values()}))
        self.assertRegex(run.stdout, rf"\n\* Used licenses: {re.escape(used)}\n")

    def test_each_file_of_ours_carries_the_two_lines(self):
        covered = dep5()
        problems = []
        for name in tree_files():
            if name.startswith(SKIPPED):
                continue
            if not name.endswith(".md") and covered.find_files_paragraph(name):
                continue
            text = read(os.path.join(SOURCE_DIR, name)).decode("utf-8", errors="replace")
            problem = head_problem(name, text.splitlines())
            if problem:
                problems.append(problem)
        if problems:
            self.fail("\n".join(problems))

    def test_licence_texts_and_dep5_name_the_same_holder_and_licence(self):
        text = read(os.path.join(SOURCE_DIR, "LICENSES", f"{LICENCE}.txt")).decode()
        self.assertEqual(read(os.path.join(SOURCE_DIR, "LICENSE")).decode(),
                         text.replace("<YEAR> <COPYRIGHT HOLDERS>", LICENCE_HOLDER, 1))
        self.assertEqual(sorted(os.listdir(os.path.join(SOURCE_DIR, "LICENSES"))),
                         sorted({f"{LICENCE}.txt"} | {f"{lic}.txt" for lic in THIRD_PARTY.values()}))
        for paragraph in dep5().all_files_paragraphs():
            with self.subTest(paragraph.files):
                theirs = {THIRD_PARTY.get(f) for f in paragraph.files}
                if theirs != {None}:  # another project's file, kept under its own licence
                    self.assertEqual(theirs, {paragraph.license.synopsis})
                    continue
                self.assertEqual((paragraph.copyright, paragraph.license.synopsis),
                                 (LICENCE_HOLDER, LICENCE))


if __name__ == "__main__":
    unittest.main()

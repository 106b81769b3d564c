# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""What the build makes for people, each part against its own source: --help's options (the
parser), exit statuses (the tool's runs) and finding summary (the one list of codes); the man
page's title line (the changelog, the facts), what a reader of the rendered page sees (the page's
source, the list of codes) and manpage.py's escapes on a fixture of awkward meanings; the Debian
package's control fields (its own files, dpkg-shlibdeps, the changelog). Quick: the package is
the one the build made, read, not made again."""
import email.utils
import os
import re
import shlex
import shutil
import subprocess
import sys
import unittest

from debian.changelog import Changelog

from board import Board, run_board_check
from testkit import DRIVER_VERSION, SOURCE_DIR, read, scratch

BOARD_CHECK = os.environ.get("BOARD_CHECK", "")
CODES = os.environ.get("BOARD_CHECK_CODES", "")
MAN_PAGE = os.environ.get("BOARD_CHECK_MAN", "")
PACKAGE = os.environ.get("BOARD_CHECK_DEB", "")
TOOL = os.path.join(SOURCE_DIR, "BoardCheck")
CHANGELOG = os.path.join(TOOL, "debian", "changelog")
# An option as a reader types it, and a dash-led word as mandoc's tree shows it (\- or -).
OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*")
DASHED_WORD = re.compile(r"(?<![\w\\\x1e-])(?:\\-|-)+[A-Za-z][\w\\\x1e-]*")
LIMIT = re.compile(r"\b(file|lines) of at most (\d+) (MiB|KiB|bytes)")
UNITS = {"bytes": 1, "KiB": 1 << 10, "MiB": 1 << 20}


def limits(text):
    """{"file" or "lines": bytes} of the limits a text gives."""
    return {what: int(n) * UNITS[unit] for what, n, unit in LIMIT.findall(" ".join(text.split()))}


def first_entry():
    with open(CHANGELOG, encoding="utf-8") as f:
        return Changelog(f, max_blocks=1)[0]


def render(page):
    """The page as a reader sees it: mandoc's UTF-8 rendering, one line per paragraph, without
    the overstrike of bold and underline."""
    done = subprocess.run(["mandoc", "-T", "utf8", "-O", "width=1000", page],
                          capture_output=True, text=True, env={"LC_ALL": "C.UTF-8"})
    if done.returncode != 0:
        raise AssertionError(f"mandoc {page}: {done.stderr}")
    return re.sub(".\b", "", done.stdout)


def sections(text):
    """{section title: [its lines]} of a rendered page (a title is a line in column 0)."""
    out, current = {}, None
    for line in text.splitlines():
        if line and not line[0].isspace():
            current = out.setdefault(line.strip(), [])
        elif current is not None:
            current.append(line)
    return out


def unescaped_dashes(page):
    """`page:line: word` of each dash-led word (an option) with a dash that roff reads as a
    hyphen, which renderers may show as one and a reader's copy then fails: as mandoc parses
    the page (-T tree), where a minus stays `\\-` and a hyphen inside a text word is 0x1E."""
    tree = subprocess.run(["mandoc", "-T", "tree", page], capture_output=True, text=True,
                          check=True).stdout
    out = []
    for line in tree.split("\n"):  # not splitlines(): 0x1E is a line break to it
        if m := re.match(r"^\s*(.*) \(text\) \*?(\d+):", line):
            for word in DASHED_WORD.findall(m[1]):
                if "\x1e" in word or re.search(r"(?<!\\)-", word):
                    out.append(f"{page}:{m[2]}: {word.replace(chr(0x1E), '-')}")
    return out


def help_parts():
    """board-check --help as (usage lines, {status: what it means}, [(group title, [lines])])."""
    done = subprocess.run([BOARD_CHECK, "--help"], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    status = next(i for i, l in enumerate(lines) if l.startswith("exit status:"))
    first = next(i for i in range(status + 1, len(lines)) if re.match(r"^\S.*:$", lines[i]))
    text = " ".join(" ".join(lines[status:first]).removeprefix("exit status:").split())
    statuses = {int(p[0]): p[2:] for p in re.split(r"; (?=\d )", text)}
    groups = []
    for line in lines[first:]:
        if re.match(r"^\S.*:$", line):
            groups.append((line[:-1], []))
        else:
            groups[-1][1].append(line)
    return lines[:status], statuses, groups


def read_codes(path):
    """[(code, kind, mode, meaning)] of board-check-codes' list."""
    with open(path, encoding="utf-8") as f:
        return [tuple(l.rstrip("\n").split("\t")) for l in f]


class Help(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.usage, cls.statuses, cls.groups = help_parts()
        cls.codes = read_codes(CODES)

    def test_finding_summary_is_the_list_by_run_and_kind_in_its_order(self):
        seen = set()
        for title, lines in self.groups:
            with self.subTest(group=title):
                mode = "after" if "--after-flash" in title else "before"
                kind = "warning" if "warnings" in title else "note"
                self.assertNotIn((mode, kind), seen, f"{title}: a second group of its kind")
                seen.add((mode, kind))
                want = [f"  {c}: {m}" for c, k, md, m in self.codes if (md, k) == (mode, kind)]
                self.assertEqual(lines, want, f"--help's group {title!r} against {CODES}")
                if kind == "warning":
                    # Its title names the status a warning sets, as the exit-status part does.
                    said = re.search(r"\(exit (\d)\)", title)
                    self.assertIsNotNone(said, title)
                    self.assertIn("warning", self.statuses.get(int(said[1]), ""), title)
        self.assertEqual(seen, {(m, k) for m in ("before", "after") for k in ("warning", "note")})

    def test_each_option_shown_is_one_the_parser_takes_with_a_value_as_shown(self):
        shown = {}
        for line in self.usage:
            if m := re.match(r"^  (--[a-z][a-z-]*)(?: ([A-Z][A-Z.a-z]*)(?= ))? ", line):
                shown[m[1]] = m[2]
        # The synopsis names no option the list leaves out, nor the other way round.
        synopsis = "\n".join(l for l in self.usage if not l.startswith("  -"))
        self.assertEqual(set(OPTION.findall(synopsis)) - {"--help", "--version"}, set(shown))
        parser = set(re.findall(r'Arg == "(--[a-z-]+)"', read(os.path.join(TOOL, "Main.cpp"))
                                .decode()))
        self.assertEqual(parser - {"--help", "--version"}, set(shown), "Main.cpp's options")
        for option, value in shown.items():
            with self.subTest(option=option):
                done = subprocess.run([BOARD_CHECK, option], capture_output=True, text=True)
                self.assertNotIn("unknown option", done.stderr)
                self.assertEqual(f"{option} needs a value" in done.stderr, value is not None,
                                 done.stderr)

    def test_each_size_limit_is_the_man_pages(self):
        text = render(MAN_PAGE)
        usage = "\n".join(self.usage)
        # (option, the man page's subsection of its input)
        for option, subsection in (("--tokens", "Token file"),
                                   ("--dump", "Configuration-space dump")):
            with self.subTest(option=option):
                part = usage.split(f"\n  {option} ", 1)[1].split("\n  --", 1)[0]
                body = text.split(f"\n   {subsection}\n", 1)[1].split("\n   ", 1)[0]
                shown, said = limits(part), limits(body)
                self.assertIn("file", shown, part)
                for limit, size in shown.items():
                    self.assertEqual(size, said.get(limit), f"{option}: its {limit} limit")

    def test_exit_statuses_are_the_man_pages_and_the_tools(self):
        page = sections(render(MAN_PAGE))["EXIT STATUS"]
        tags = [int(m[1]) for l in page if (m := re.match(r"^ {7}(\d)(?:\s|$)", l))]
        self.assertEqual(sorted(self.statuses), tags)
        board = Board()
        clean = board.run("--ecam-base", "0xE0000000")[0]
        del board.functions["lan1"]
        warned = board.run("--ecam-base", "0xE0000000")[0]
        refused = run_board_check(["--bogus"], {})[0]
        # (status a run gave, what --help must say of it)
        for status, says in ((clean, "no warning"), (warned, "a warning"), (refused, "bad")):
            with self.subTest(status=status):
                self.assertIn(says, self.statuses.get(status, ""), self.statuses)


def roff_lines(page, start, end):
    """The lines of the page's source between a request start and end, each with its line
    number."""
    out, inside = [], False
    with open(page, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line == start:
                inside = True
            elif line == end:
                inside = False
            elif inside:
                out.append((number, line))
    return out


# The escapes an example may use, and what each shows.
EXAMPLE_ESCAPES = {"\\-": "-", "\\e": "\\", "\\(dq": '"', "\\&": "", "\\ ": " "}


def example_text(line, where):
    out, i = "", 0
    while i < len(line):
        if line[i] != "\\":
            out += line[i]
            i += 1
            continue
        escape = next((e for e in EXAMPLE_ESCAPES if line.startswith(e, i)), None)
        if escape is None:
            raise AssertionError(f"{where}: expected one of {sorted(EXAMPLE_ESCAPES)} in an "
                                 f"example, found {line[i:i + 3]!r}")
        out += EXAMPLE_ESCAPES[escape]
        i += len(escape)
    return out


class ManPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = render(MAN_PAGE)
        cls.codes = read_codes(CODES)

    def test_title_line_names_the_page_its_section_and_the_changelogs_release(self):
        with open(MAN_PAGE, encoding="utf-8") as f:
            title = next(l for l in f if l.startswith(".TH "))
        entry = first_entry()
        date = email.utils.parsedate_to_datetime(entry.date).strftime("%Y-%m-%d")
        self.assertEqual(shlex.split(title)[1:],
                         ["BOARD-CHECK", "1", date, f"board-check {DRIVER_VERSION}"])
        self.assertEqual(entry.version.upstream_version, DRIVER_VERSION)
        # The section is the one the page is installed under.
        self.assertTrue(MAN_PAGE.endswith(".1"))
        # And what the reader sees at the foot of the page.
        foot = subprocess.run(["mandoc", "-T", "ascii", MAN_PAGE], capture_output=True,
                              text=True, check=True).stdout.rstrip("\n").split("\n")[-1]
        self.assertEqual(re.split(r"\s{2,}", foot.strip()),
                         [f"board-check {DRIVER_VERSION}", date, "BOARD-CHECK(1)"])

    def test_every_option_reads_as_typed(self):
        self.assertEqual(unescaped_dashes(MAN_PAGE), [])
        usage = subprocess.run([BOARD_CHECK, "--help"], capture_output=True, text=True).stdout
        self.assertEqual(sorted(set(OPTION.findall(self.text)) - set(OPTION.findall(usage))), [])

    def test_each_example_reads_as_written(self):
        shown = {l.strip() for l in self.text.splitlines()}
        lines = roff_lines(MAN_PAGE, ".EX", ".EE")
        self.assertTrue(lines, "the page has no example")
        for number, line in lines:
            with self.subTest(line=number):
                self.assertIn(example_text(line, f"{MAN_PAGE}:{number}").strip(), shown)

    def test_findings_read_as_listed_under_their_heading(self):
        found = findings_shown(self.text)
        want = {}
        for code, kind, mode, meaning in self.codes:
            want.setdefault((mode, kind), []).append((code, meaning + "."))
        self.assertEqual(found, want)


def findings_shown(text):
    """{(mode, kind): [(code, meaning)]} as the rendered FINDINGS section shows them: a
    subsection names its run and kind, a tag line its code, the indented line after it the
    meaning."""
    out, key, lines = {}, None, sections(text).get("FINDINGS", [])
    for i, line in enumerate(lines):
        if re.match(r"^   \S", line):
            mode = "after" if "after the flash" in line else "before"
            key = (mode, "warning" if line.strip().startswith("Warnings") else "note")
            out[key] = []
        elif key and re.match(r"^       \S", line) and i + 1 < len(lines):
            out[key].append((line.strip(), lines[i + 1].strip()))
    return out


class ManPageEscapes(unittest.TestCase):
    """manpage.py on meanings a careless writer of roff gets wrong: a text line starting with a
    dot or a quote (here also where the line wraps), backslashes, options."""
    MEANINGS = [
        ".profile and 'quoted' words start this meaning",
        "a path C:\\dir\\ and a \\n written out",
        "give --read-device-memory or -x, and a dash - alone",
        "a" * 76 + " 'tick' " + "b" * 70 + " .dot and the end",
    ]

    def test_each_meaning_reads_as_written_and_lints_clean(self):
        with scratch("manpage-") as folder:
            source = os.path.join(folder, "page.1")
            with open(source, "w", encoding="utf-8") as f:
                f.write('.TH BOARD-CHECK 1 @DATE@ "board-check @VERSION@"\n.SH NAME\n'
                        "board-check \\- a check\n.SH FINDINGS\n.SS Warnings before the flash\n"
                        '.\\" FINDINGS before warning\n')
            codes = os.path.join(folder, "codes.tsv")
            with open(codes, "w", encoding="utf-8") as f:
                f.writelines(f"fixture-code-{i}\twarning\tbefore\t{m}\n" for i, m in
                             enumerate(self.MEANINGS))
            page = os.path.join(folder, "board-check.1")
            subprocess.run([sys.executable, "-B", os.path.join(TOOL, "manpage.py"), "--source",
                            source, "--codes", codes, "--changelog", CHANGELOG, "--version",
                            DRIVER_VERSION, "-o", page], check=True)
            lint = subprocess.run(["mandoc", "-T", "lint", "-W", "warning", page],
                                  capture_output=True, text=True)
            self.assertEqual(lint.stdout + lint.stderr, "")
            with open(page, encoding="utf-8") as f:
                self.assertEqual([l for l in f if len(l.rstrip("\n").encode()) > 80], [])
            text = render(page)
            self.assertEqual(unescaped_dashes(page), [])
        self.assertEqual(findings_shown(text)[("before", "warning")],
                         [(f"fixture-code-{i}", m + ".") for i, m in enumerate(self.MEANINGS)])


class PackageFields(unittest.TestCase):
    """The control fields against what dpkg's own tools say of the package's files, extracted
    once into a source-package shape (debian/control beside the files)."""

    @classmethod
    def setUpClass(cls):
        cls.fields = dict(re.findall(r"(?m)^([\w-]+): (.*)$", subprocess.run(
            ["dpkg-deb", "-f", PACKAGE], capture_output=True, text=True, check=True).stdout))
        cls.work = scratch("deb-")
        cls.addClassCleanup(cls.work.cleanup)
        os.mkdir(os.path.join(cls.work.name, "debian"))
        with open(os.path.join(cls.work.name, "debian", "control"), "w") as f:
            f.write("Source: board-check\nMaintainer: a <a@b>\n\nPackage: board-check\n"
                    "Architecture: amd64\nDescription: a\n a\n")
        shutil.copy(CHANGELOG, os.path.join(cls.work.name, "debian", "changelog"))
        subprocess.run(["dpkg-deb", "-x", PACKAGE, os.path.join(cls.work.name, "root")],
                       check=True)

    def dpkg(self, *command):
        return subprocess.run(command, cwd=self.work.name, capture_output=True, text=True,
                              check=True).stdout

    def test_installed_size_is_what_dpkg_gencontrol_counts_of_what_it_installs(self):
        control = self.dpkg("dpkg-gencontrol", "-Proot", "-O", "-ffiles")
        self.assertEqual(self.fields["Installed-Size"],
                         re.search(r"(?m)^Installed-Size: (\d+)$", control)[1])

    def test_depends_is_dpkg_shlibdeps_and_the_name_list(self):
        out = self.dpkg("dpkg-shlibdeps", "-O", "root/usr/bin/board-check")
        found = dict(l.split("=", 1) for l in out.splitlines())["shlibs:Depends"]
        self.assertEqual(self.fields["Depends"], f"{found}, pci.ids")

    def test_version_and_maintainer_are_the_changelogs(self):
        entry = first_entry()
        self.assertEqual((self.fields["Version"], self.fields["Maintainer"]),
                         (str(entry.version), entry.author))
        self.assertEqual(entry.version.upstream_version, DRIVER_VERSION)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Runs clang-tidy, as the tree's .clang-tidy sets it, over every C++ source of the driver, its
libraries, the host runtime, board-check and the shipped platform modules, with the flags the
build compiles it with: the firmware compiles from BUILD/efi_compile_commands.json, the host
compiles from BUILD/compile_commands.json. A source is analysed once for each of the two it is
built for (a driver source as firmware and as the host build board-check runs). Prints each
finding once, as `file:line: [check] message`, and exits 1 when there is one; 2 when a source is
compiled by no command of the build (it would go unanalysed) or a database cannot be read.

  check-tidy.py --build BUILD [--source ROOT] [--clang-tidy PROGRAM] [--jobs N]
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The sources of the driver's kind, by folder: whatever the build compiles there is analysed.
SOURCE_FOLDERS = ("Driver", "Library", "HostRuntimeLib", "BoardCheck", "Platform")
SOURCE_SUFFIXES = (".cpp", ".c")
# (world, database): the firmware compiles are written by cmake/EfiImage.cmake.
DATABASES = (("firmware", "efi_compile_commands.json"), ("host", "compile_commands.json"))
DIAGNOSTIC = re.compile(r"^(?P<file>[^\s:][^:]*):(?P<line>\d+):\d+: (?:warning|error): "
                        r"(?P<message>.*?) \[(?P<checks>[^\]\s]+)\]$")


class BadInput(Exception):
    pass


def read_database(path):
    if not os.path.exists(path):
        raise BadInput(f"{path}: missing: configure the build first (cmake --preset default)")
    with open(path, encoding="utf-8") as f:
        try:
            entries = json.load(f)
        except json.JSONDecodeError as e:
            raise BadInput(f"{path}:{e.lineno}: expected a JSON compilation database: {e.msg}")
    if not isinstance(entries, list):
        raise BadInput(f"{path}:1: expected a JSON list of compile commands")
    for n, entry in enumerate(entries):
        if not (isinstance(entry, dict) and isinstance(entry.get("file"), str)
                and isinstance(entry.get("directory"), str)
                and ("command" in entry or "arguments" in entry)):
            raise BadInput(f"{path}: entry {n}: expected `directory`, `file` and `command` or "
                           f"`arguments`")
    return entries


def ours(root, path):
    """The path from the root when it is a source of the driver's kind, else None."""
    relative = os.path.relpath(os.path.realpath(path), os.path.realpath(root))
    first = relative.split(os.sep)[0]
    if first in SOURCE_FOLDERS and relative.endswith(SOURCE_SUFFIXES):
        return relative
    return None


def tracked_sources(root):
    top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"], capture_output=True,
                         text=True)
    if top.returncode == 0 and os.path.realpath(top.stdout.strip()) == os.path.realpath(root):
        names = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others",
                                "--exclude-standard", "--", *SOURCE_FOLDERS],
                               capture_output=True, text=True, check=True).stdout.splitlines()
    else:  # not a clone of its own: what lies in the folders
        names = [os.path.relpath(os.path.join(folder, name), root)
                 for top in SOURCE_FOLDERS
                 for folder, _, files in os.walk(os.path.join(root, top)) for name in files]
    return sorted(n for n in names if n.endswith(SOURCE_SUFFIXES))


def select(root, build):
    """{world: [entry, ...]}: the first compile command of each of our sources in each world."""
    chosen = {}
    for world, name in DATABASES:
        seen = set()
        chosen[world] = []
        for entry in read_database(os.path.join(build, name)):
            path = os.path.join(entry["directory"], entry["file"])
            relative = ours(root, path)
            if relative is not None and relative not in seen:
                seen.add(relative)
                chosen[world].append(dict(entry, file=os.path.realpath(path)))
    compiled = {ours(root, e["file"]) for entries in chosen.values() for e in entries}
    missing = [s for s in tracked_sources(root) if s not in compiled]
    if missing:
        raise BadInput("\n".join(f"{s}: compiled by no command of {build}'s "
                                 f"{' or '.join(n for _, n in DATABASES)}: it would go unanalysed"
                                 for s in missing))
    return chosen


def header_filter(config):
    try:
        with open(config, encoding="utf-8") as f:
            return re.compile(yaml.safe_load(f)["HeaderFilterRegex"])
    except OSError as e:
        raise BadInput(f"{config}: cannot be read: {e.strerror}")
    except yaml.YAMLError as e:
        line = getattr(getattr(e, "problem_mark", None), "line", -1) + 1
        raise BadInput(f"{config}:{line or 1}: expected YAML: {e}")
    except (KeyError, TypeError, re.error) as e:
        raise BadInput(f"{config}: expected a HeaderFilterRegex that Python can read ({e})")


def analyse(job):
    """clang-tidy on one source; its output and status."""
    program, config, database, source = job
    # The header filter admits every header here; which are ours is decided below, by the tree's
    # pattern applied from its root, wherever the clone lives.
    done = subprocess.run([program, f"--config-file={config}", "-p", database,
                           "--header-filter=.*", "--quiet", source],
                          capture_output=True, text=True)
    return source, done


def findings(root, headers, source, output):
    """(file, line, checks, message) of each diagnostic in our files."""
    found = []
    for line in output.splitlines():
        m = DIAGNOSTIC.match(line)
        if not m:
            continue
        path = os.path.realpath(m["file"])
        relative = os.path.relpath(path, os.path.realpath(root))
        if path != source and (relative.startswith("..") or not headers.search("/" + relative)):
            continue  # a header not of ours
        checks = ",".join(c for c in m["checks"].split(",") if c != "-warnings-as-errors")
        found.append((relative, int(m["line"]), checks, m["message"]))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--source", default=ROOT, help="the tree's root (default: this clone)")
    parser.add_argument("--clang-tidy", default="clang-tidy-14", help="the program to run "
                        "(default: clang-tidy-14, the version the tree's check set is chosen for)")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)),
                        help="clang-tidy processes at once (default: one per core this may use)")
    args = parser.parse_args()
    root, build = os.path.abspath(args.source), os.path.abspath(args.build)
    config = os.path.join(root, ".clang-tidy")
    try:
        if shutil.which(args.clang_tidy) is None:
            raise BadInput(f"{args.clang_tidy}: not found: install Debian's clang-tidy "
                           f"(scripts/install-deps.sh names it)")
        headers = header_filter(config)
        chosen = select(root, build)
    except BadInput as e:
        print(f"check-tidy: {e}", file=sys.stderr)
        return 2
    jobs = []
    for world, entries in chosen.items():
        # One database per world, each naming a source once: clang-tidy runs every command a
        # database gives for a file.
        folder = os.path.join(build, "tidy", world)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump(entries, f, indent=1)
        jobs += [(args.clang_tidy, config, folder, e["file"]) for e in entries]
    # A header's finding, seen from several sources and both worlds, is one finding; the worlds
    # may name its types differently (long is 4 bytes in firmware), so the first message stays.
    found, failures = {}, []
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for source, done in pool.map(analyse, jobs):
            mine = findings(root, headers, source, done.stdout)
            for relative, line, checks, message in mine:
                found.setdefault((relative, line, checks), message)
            if done.returncode != 0 and not mine:
                # A crash, a compile error outside our files, or a line the pattern above
                # does not read: all of it is shown rather than lost.
                failures.append(f"{os.path.relpath(source, root)}: clang-tidy ended with status "
                                f"{done.returncode} and no finding in our files:\n"
                                f"{done.stdout}{done.stderr}")
    for (relative, line, checks), message in sorted(found.items()):
        print(f"{relative}:{line}: [{checks}] {message}")
    for failure in failures:
        print(f"check-tidy: {failure}", file=sys.stderr)
    counts = {w: len(e) for w, e in chosen.items()}
    units = ", ".join(f"{n} {w}" for w, n in counts.items())
    if found or failures:
        print(f"clang-tidy: {len(found)} findings, {len(failures)} failed runs in "
              f"{sum(counts.values())} translation units ({units})")
        return 1
    print(f"clang-tidy: no findings in {sum(counts.values())} translation units ({units})")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Plants one-line faults in a scratch copy of the tree, one at a time, and
reports which test caught each.

Each fault from the list (scripts/faults.list) is applied to a scratch copy,
everything is rebuilt, the quick tests run (every test without a boot or a
fuzzing session), and only the faults that survive them get the slow ones
(in-firmware boots, board boots, fuzz sessions, release checks). After each
fault the tree is restored and everything rebuilt again. The working tree is
never touched. A tool for us, not part of test.sh.

    scripts/plant-faults.py [--only TEXT] [--quick-only] [--scratch DIR] [--keep|--reuse]
    scripts/plant-faults.py --check    # does every fault still apply? (test Faults.ListApplies)
    scripts/plant-faults.py --tiers BUILD  # does every test of BUILD sit in a tier?
"""
import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ctest selections. quick = every test that needs no boot and no fuzzing session (host tests,
# images, board-check and its bundle and package's contents, the packer, the initramfs read-back,
# corpus replays, and the checks of the tree itself: its rooms, its documents; the quick preset
# leaves those labelled thorough to the full one, the planter does not); slow = the boots (qemu),
# the short fuzz sessions and the release checks (lintian, the release built again in a fresh
# folder). Left out: the long sessions, the package in EDK2 itself (edk2: a source download and
# OVMF builds, run on their own), and the two checks every planted fault fails whatever it
# does, so that they say nothing of it: the formatting (a planted line need not be formatted) and
# the fault list's own check (the planted text no longer reads as its record). Every test sits in
# one of these (check_tiers).
FAILED_BY_EVERY_PLANT = r"^(Format\.Cxx|Faults\.ListApplies)$"
QUICK = ["-LE", "qemu|session|long|release|edk2", "-E", FAILED_BY_EVERY_PLANT]
SLOW = ["-L", "qemu|session|release", "-LE", "long|edk2"]
LEFT_OUT = (["-L", "long|edk2"], ["-R", FAILED_BY_EVERY_PLANT])
# Tests the quick tier must run: each catches faults no other quick test sees.
QUICK_MUST_RUN = ["BoardCheck.Dumps", "BoardCheck.SystemFiles", "BoardCheck.FieldBundle",
                  "BoardCheck.FindingCodes", "Image.", "FfsPack.", "Linux.Initramfs",
                  "Layout.Rooms", "Docs."]


class ListError(Exception):
    pass


def parse(path):
    """Records of (title, [(file, old, new, where), ...], note) from the fault
    list, where is the list's file:line of the edit's '-'; a note says why the
    fault is expected to go unseen."""
    faults, edits, current_file = [], None, None
    pending_old = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            tag, text = line[:1], line[2:] if len(line) > 1 else ""
            text = text.replace("\\n", "\n")
            where = f"{path}:{number}"
            if tag == "@":
                if pending_old is not None:
                    raise ListError(f"{where}: '-' without '+' before it")
                edits = []
                faults.append([text.strip(), edits, None])
                current_file = None
            elif edits is None:
                raise ListError(f"{where}: '{tag}' before the first '@' record")
            elif tag == "!":
                faults[-1][2] = text.strip()
            elif tag == "=":
                current_file = text.strip()
            elif tag == "-":
                if current_file is None:
                    raise ListError(f"{where}: '-' before any '= file'")
                pending_old = (text, where)
            elif tag == "+":
                if pending_old is None:
                    raise ListError(f"{where}: '+' without '-'")
                edits.append((current_file, pending_old[0], text, pending_old[1]))
                pending_old = None
            else:
                raise ListError(f"{where}: unknown tag '{tag}' (expected @ ! = - +)")
    for title, edits, _ in faults:
        if not edits:
            raise ListError(f"{path}: fault '{title}' has no edit")
    return faults


def copy_if_changed(source, target):
    """Copies with a fresh time stamp, and only what differs, so a reused build
    rebuilds exactly what changed."""
    if not (os.path.exists(target) and filecmp.cmp(source, target, shallow=False)):
        shutil.copy(source, target)
    return target


def run(cmd, cwd, log, timeout=None):
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"\n$ {' '.join(cmd)}\n")
        out.flush()
        try:
            return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            out.write("(timed out)\n")
            return 124


def failed_tests(build, selection, log, stop=False):
    """Names of the ctest entries that fail, with the first failing gtest case; with stop, up to
    the first failure (ctest runs what failed last time first)."""
    with open(log, "a", encoding="utf-8") as out:
        result = subprocess.run(["ctest", "--output-on-failure", "-j2", "--timeout", "300"] +
                                (["--stop-on-failure"] if stop else []) + selection, cwd=build,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        out.write(result.stdout)
    names = re.findall(r"^\s*\d+ - (\S+) \(", result.stdout, re.M)
    if result.returncode != 0 and not names:
        names = ["ctest (no test ran)"]
    cases = re.findall(r"^\[  FAILED  \] (\S+?)(?:,| \(|$)", result.stdout, re.M)
    detail = f" [{cases[0]}]" if cases else ""
    return names, detail


def listed(build, selection):
    out = subprocess.run(["ctest", "-N"] + selection, cwd=build, stdout=subprocess.PIPE,
                         text=True, check=True).stdout
    return set(re.findall(r"Test +#\d+: (\S+)", out))


def check_tiers(build, every_must_run=True):
    """An error naming each test that no tier runs (nor is left out on purpose), and each test
    the quick tier must run but does not (with every_must_run, also one the build lacks: a
    build without the board has no Linux.Initramfs)."""
    every = listed(build, [])
    quick = listed(build, QUICK)
    left_out = set().union(*(listed(build, selection) for selection in LEFT_OUT))
    unplaced = sorted(every - quick - listed(build, SLOW) - left_out)
    if unplaced:
        return f"no tier runs {', '.join(unplaced)}: give them a label of a tier"
    missing = [n for n in QUICK_MUST_RUN if not any(t.startswith(n) for t in quick)
               and (every_must_run or any(t.startswith(n) for t in every))]
    if missing:
        return f"the quick tier does not run {', '.join(missing)}"
    return None


def apply(src, edits):
    """Applies every edit or none; returns the originals to restore, or an error."""
    originals = {}
    for path, old, new, _ in edits:
        full = os.path.join(src, path)
        if not os.path.isfile(full):
            restore(src, originals)
            return None, f"{path}: no such file"
        with open(full, encoding="utf-8") as f:
            current = f.read()
        originals.setdefault(path, current)
        count = current.count(old)
        if count != 1:
            restore(src, originals)
            return None, f"{path}: the text to replace occurs {count} times, not once"
        with open(full, "w", encoding="utf-8") as f:
            f.write(current.replace(old, new))
    return originals, None


def restore(src, originals):
    for path, text in originals.items():
        with open(os.path.join(src, path), "w", encoding="utf-8") as f:
            f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--list", default=os.path.join(ROOT, "scripts", "faults.list"))
    parser.add_argument("--only", help="only faults whose title contains this text")
    parser.add_argument("--quick-only", action="store_true", help="skip the slow tests")
    parser.add_argument("--scratch", default=f"/tmp/plant-faults-{os.getpid()}")
    parser.add_argument("--keep", action="store_true", help="keep the scratch tree and build")
    parser.add_argument("--reuse", action="store_true",
                        help="refresh and reuse the scratch tree and build that --keep left")
    parser.add_argument("--check", action="store_true",
                        help="only check that every fault still applies to the working tree")
    parser.add_argument("--tiers", metavar="BUILD",
                        help="only check that every test of the build BUILD sits in a tier")
    args = parser.parse_args()
    if args.tiers:
        problem = check_tiers(args.tiers, every_must_run=False)
        print(f"plant-faults: {problem}" if problem else "every test sits in a tier")
        return 1 if problem else 0

    try:
        faults = parse(args.list)
    except (ListError, OSError) as error:
        sys.exit(f"plant-faults: {error}")
    if args.only:
        faults = [f for f in faults if args.only in f[0]]
    if not faults:
        sys.exit("plant-faults: no fault selected")
    if args.check:
        stale = 0
        for title, edits, _ in faults:
            for path, old, _, where in edits:
                full = os.path.join(ROOT, path)
                if os.path.isfile(full):
                    with open(full, encoding="utf-8") as f:
                        count = f.read().count(old)
                    problem = f"the text to replace occurs {count} times, not once"
                else:
                    count, problem = 0, "no such file"
                if count != 1:
                    stale += 1
                    print(f"{where}: {path}: {problem} (fault '{title}')")
        print(f"{len(faults)} faults, {stale} stale edits")
        return 1 if stale else 0

    src = os.path.join(args.scratch, "src")
    build = os.path.join(src, "build")
    log = os.path.join(args.scratch, "plant-faults.log")
    if os.path.exists(src) and not args.reuse:
        sys.exit(f"plant-faults: {src} exists; pass another --scratch, or --reuse")
    os.makedirs(args.scratch, exist_ok=True)
    # The working tree as it is (committed or not), without its build or git data.
    shutil.copytree(ROOT, src,
                    ignore=shutil.ignore_patterns("build", "build-*", ".git", "__pycache__"),
                    copy_function=copy_if_changed, dirs_exist_ok=True)
    print(f"scratch copy {src}; log {log}", flush=True)

    if run(["cmake", "--preset", "default"], src, log) != 0:  # into src/build
        sys.exit("plant-faults: configure failed (see the log)")
    if run(["ninja", "-C", build], src, log) != 0:
        sys.exit("plant-faults: the unplanted tree does not build (see the log)")
    if problem := check_tiers(build):
        sys.exit(f"plant-faults: {problem}")
    names, _ = failed_tests(build, QUICK, log)
    if names:
        sys.exit(f"plant-faults: the unplanted tree fails {', '.join(names)}; fix that first")

    rows = []
    for number, (title, edits, note) in enumerate(faults, 1):
        started = time.monotonic()
        print(f"[{number}/{len(faults)}] {title} ... ", end="", flush=True)
        originals, error = apply(src, edits)
        if error:
            rows.append((title, "stale", error))
            print(f"stale: {error}", flush=True)
            continue
        try:
            with open(log, "a", encoding="utf-8") as out:
                out.write(f"\n==== fault: {title}\n")
            # Everything, so that every test runs on what was planted: board-check, its bundle
            # and package, the images, the initramfs (ninja rebuilds only what the edit
            # reaches).
            if run(["ninja", "-C", build], src, log) != 0:
                rows.append((title, "build", "does not compile"))
            else:
                names, detail = failed_tests(build, QUICK, log, stop=True)
                if names:
                    rows.append((title, "quick", ", ".join(names) + detail))
                elif args.quick_only:
                    rows.append((title, "survived quick", ""))
                else:
                    names, detail = failed_tests(build, SLOW, log)
                    if names:
                        rows.append((title, "slow", ", ".join(names) + detail))
                    elif note:
                        rows.append((title, "unseen, as expected", note))
                    else:
                        rows.append((title, "MISSED", ""))
        finally:
            restore(src, originals)
            # Everything again: what the fault reached is rebuilt from the restored tree before
            # the next fault is planted or the scratch build is left for a rerun.
            if run(["ninja", "-C", build], src, log) != 0:
                sys.exit("plant-faults: the restored tree does not build (see the log)")
        print(f"{rows[-1][1]} {rows[-1][2]} ({time.monotonic() - started:.0f} s)", flush=True)

    width = max(len(r[0]) for r in rows)
    print(f"\n{'fault'.ljust(width)}  caught by")
    for title, tier, detail in rows:
        print(f"{title.ljust(width)}  {tier}{': ' + detail if detail else ''}")
    counts = {}
    for _, tier, _ in rows:
        counts[tier] = counts.get(tier, 0) + 1
    print("\n" + ", ".join(f"{tier}: {n}" for tier, n in sorted(counts.items())))
    if not args.keep:
        shutil.rmtree(src, ignore_errors=True) # the log stays
    return 1 if any(r[1] in ("MISSED", "stale", "survived quick") for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())

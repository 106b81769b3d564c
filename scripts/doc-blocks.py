#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Keeps the command output shown in a document true: each block between

    <!-- output of `COMMAND` -->
    ...
    <!-- end of the output -->

is what COMMAND prints (run with bash from the repository's root, in the scripts' environment:
BUILD_DIR and the facts' import path, as scripts/env.sh sets them). When the block is a fenced code
block, its inside is compared; a line `...` alone in a fence stands for any lines.

  doc-blocks.py [--build DIR] --check FILE...   exit 1, naming FILE:LINE and the command to run,
                                                when a block differs from its command's output
  doc-blocks.py [--build DIR] --write FILE...   rewrite every block from its command
"""
import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = re.compile(r"^<!-- output of `(.+)` -->$")
END = "<!-- end of the output -->"


class Malformed(Exception):
    pass


def blocks(lines, path):
    """(start index, end index, command) of each block: lines[start] is the marker."""
    found = []
    start = None
    for i, line in enumerate(lines):
        m = START.match(line)
        if m:
            if start is not None:
                raise Malformed(f"{path}:{i + 1}: expected `{END}` before another block")
            start, command = i, m[1]
        elif line == END:
            if start is None:
                raise Malformed(f"{path}:{i + 1}: `{END}` without a block before it")
            found.append((start, i, command))
            start = None
    if start is not None:
        raise Malformed(f"{path}:{start + 1}: expected `{END}` after this block")
    return found


def run(command, build):
    env = dict(os.environ, BUILD_DIR=build,
               PYTHONPATH=os.pathsep.join([os.path.join(build, "Facts"),
                                           os.path.join(ROOT, "Board", "Boot")]))
    done = subprocess.run(["bash", "-c", command], cwd=ROOT, env=env, capture_output=True,
                          text=True)
    if done.returncode != 0:
        raise Malformed(f"`{command}` exited with status {done.returncode}: {done.stderr.strip()}")
    return done.stdout.rstrip("\n").split("\n")


def matches(shown, made):
    """Whether the lines shown match the lines made, `...` standing for any run of lines."""
    if not shown:
        return not made
    if shown[0] == "...":
        return any(matches(shown[1:], made[i:]) for i in range(len(made) + 1))
    return bool(made) and shown[0] == made[0] and matches(shown[1:], made[1:])


def fenced(body):
    return len(body) >= 2 and body[0].startswith("```") and body[-1].startswith("```")


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("--build", default=os.environ.get("BUILD_DIR", os.path.join(ROOT, "build")))
    mode = p.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--write", action="store_true")
    p.add_argument("files", nargs="+")
    args = p.parse_args(argv)
    build = os.path.abspath(args.build)
    stale = 0
    for name in args.files:
        path = os.path.join(ROOT, name)
        with open(path) as f:
            lines = f.read().split("\n")
        try:
            found = blocks(lines, name)
            out = []
            last = 0
            for start, end, command in found:
                body = lines[start + 1:end]
                try:
                    made = run(command, build)
                except Malformed as e:
                    raise Malformed(f"{name}:{start + 1}: {e}") from None
                shown = body[1:-1] if fenced(body) else body
                if not matches(shown, made):
                    stale += 1
                    print(f"{name}:{start + 1}: the block differs from what `{command}` prints: "
                          f"run `scripts/doc-blocks.py --write {name}`", file=sys.stderr)
                new = [body[0], *made, body[-1]] if fenced(body) else made
                out += lines[last:start + 1] + new
                last = end
            out += lines[last:]
        except Malformed as e:
            print(f"doc-blocks: {e}", file=sys.stderr)
            return 2
        if args.write and out != lines:
            with open(path, "w") as f:
                f.write("\n".join(out))
    return 1 if stale and args.check else 0


if __name__ == "__main__":
    sys.exit(main())

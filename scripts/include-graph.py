#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The tree's include graph, room by room, from the build's own dependency information: ninja's
log of the headers each object was compiled with (`ninja -t deps`) and the depfiles of the
firmware images' objects (`*.obj.d`); and the Python files' imports (pyimports.py, beside this
file). A room is a folder that holds one job (`Driver`, `Board/Kit`, `Tests/Host`...); an edge
says the sources of one room see headers of another, directly or through another header (solid),
or that its Python imports a module of another (dashed). The rules below say which rooms may see
which, in either language.

  include-graph.py --build DIR --write    rewrite doc/include-graph.dot and .svg
  include-graph.py --build DIR --check    exit 1, naming the command to run, when either is stale,
                                          or an edge breaks a rule (a Python one named by
                                          file:line), or a sys.path entry cannot be followed
  include-graph.py --rules                the rules as a Markdown table (for HACKING.md)
"""
import argparse
import fnmatch
import os
import re
import subprocess
import sys

import pyimports

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOT = os.path.join(ROOT, "doc", "include-graph.dot")
SVG = os.path.join(ROOT, "doc", "include-graph.svg")
REGENERATE = "cmake --build build --target include-graph"

# Folders whose subfolders are rooms of their own; elsewhere the top folder is the room.
SPLIT = ("Board", "Library", "Platform", "Tests", "Tools")

# Which rooms each room's sources may see, besides its own, by C and C++ include and by Python
# import alike: (room pattern, may see, why).
RULES = [
    ("BoardServicesPkg", [], "the integrator's package: its protocols in plain C, over the base "
     "types its includer gives first: the bottom layer"),
    ("Include", ["BoardServicesPkg"], "our UEFI types, the tables and protocols that are not the "
     "package's, and the package's protocols pinned for C++ (PackageProtocols.h)"),
    ("Library/*", ["Include", "BoardServicesPkg"],
     "the driver's libraries, declared in Include/Library"),
    ("Driver", ["Include", "BoardServicesPkg"],
     "the product: our own definitions and the package it ships"),
    ("Platform/*", ["Include", "BoardServicesPkg"],
     "the shipped platform-side modules (PCD bridge, register access, SMBIOS editing, "
     "clean-up trigger)"),
    ("Facts", ["Include"], "the test side's facts (generated BoardFacts.h) and their types"),
    ("HostRuntimeLib", ["Include", "BoardServicesPkg"],
     "the host runtime: a library under board-check and the fake"),
    ("BoardCheck", ["Include", "BoardServicesPkg", "Driver", "HostRuntimeLib", "Tools/FfsPack"],
     "the field tool: the driver's sources on the host runtime; its field bundle is packed by "
     "the packer's reproducible archive writer (fwlib.bundle), as the release is"),
    ("Tools/*", ["Include", "Tools/*"], "the build's own tools (image report, post-link fold)"),
    ("Board/*", ["Include", "BoardServicesPkg", "Facts", "Board/*"],
     "the emulated board: never the tests"),
    ("Tests/*", ["*"], "the tests may see everything"),
    ("scripts", ["*"], "the developer's commands (demos, checks, benchmarks): above everything"),
]


def room(path):
    """The room of a path relative to the repository, or None outside the tree."""
    parts = path.split("/")
    if len(parts) > 2 and parts[0] in SPLIT:
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else None


def relative(path, build):
    path = os.path.normpath(os.path.join(build, path))
    if path.startswith(os.path.join(build, "Facts") + os.sep):
        return "Facts/" + os.path.basename(path)  # generated from Facts/BoardFacts.json
    if path.startswith(build + os.sep) or not path.startswith(ROOT + os.sep):
        return None
    return os.path.relpath(path, ROOT)


def ninja(build, *tool):
    return subprocess.run(["ninja", "-C", build, "-t", *tool], capture_output=True, text=True,
                          check=True).stdout


def objects(build):
    """Each compiled object's inputs: its source and every header it saw."""
    files = None
    for line in ninja(build, "deps").split("\n"):
        if line and not line[0].isspace():
            if files:
                yield files
            files = []
        elif line.strip() and files is not None:
            files.append(line.strip())
    if files:
        yield files
    # The firmware images' objects keep depfiles; those of sources no longer built are left out.
    known = {line.rpartition(": ")[0] for line in ninja(build, "targets", "all").split("\n")}
    for folder, _, names in os.walk(build):
        for name in sorted(fnmatch.filter(names, "*.obj.d")):
            path = os.path.join(folder, name)
            if os.path.relpath(path[:-2], build) not in known:
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read().replace("\\\n", " ").partition(": ")[2]
            # Make's depfile syntax: blanks separate paths, a blank in a path is escaped.
            yield [p.replace("\\ ", " ") for p in re.split(r"(?<!\\)\s+", text) if p]


def edges(build):
    """(room, room it sees) of the C and C++ sources: their includes."""
    found = set()
    for files in objects(build):
        source = next((relative(f, build) for f in files if f.endswith((".c", ".cpp"))), None)
        if source is None or room(source) is None:
            continue
        for header in files[1:]:
            rel = relative(header, build)
            if rel is not None and room(rel) not in (None, room(source)):
                found.add((room(source), room(rel)))
    return sorted(found)


def python_edges(build):
    """(room, room it imports from, where: the first file:line that does) of the Python files,
    and the sys.path entries the reader cannot follow, as file:line."""
    found, unfollowed = pyimports.imports(ROOT, skip=build)
    first = {}
    for source, line, target in found:
        edge = (room(source), room(target))
        if None not in edge and edge[0] != edge[1]:
            first.setdefault(edge, f"{source}:{line}")
    return sorted((a, b, where) for (a, b), where in first.items()), \
        [f"{source}:{line}" for source, line in unfollowed if not allowed(room(source), "*")]


def allowed(source, target):
    for pattern, sees, _ in RULES:
        if fnmatch.fnmatch(source, pattern):
            return any(fnmatch.fnmatch(target, s) for s in sees)
    return False


def dot_text(found, imported):
    rooms = sorted({r for edge in found + [e[:2] for e in imported] for r in edge})
    lines = ["// The tree's include graph, room by room: made by scripts/include-graph.py from the",
             f"// build's dependency information and the Python imports (dashed). Do not edit: run",
             f"// `{REGENERATE}`.",
             "digraph includes {", "  rankdir=BT;", '  node [shape=box, fontname="sans"];']
    lines += [f'  "{r}";' for r in rooms]
    lines += [f'  "{a}" -> "{b}";' for a, b in found]
    lines += [f'  "{a}" -> "{b}" [style=dashed];' for a, b, _ in imported]
    lines.append("}")
    return "\n".join(lines) + "\n"


def svg_text(dot):
    return subprocess.run(["dot", "-Tsvg"], input=dot, capture_output=True, text=True,
                          check=True).stdout


def rules_table():
    rows = ["| room | may see, besides itself | what it is |", "| --- | --- | --- |"]
    for pattern, sees, why in RULES:
        rows.append(f"| `{pattern}` | {', '.join(f'`{s}`' for s in sees) or 'nothing'} | {why} |")
    return "\n".join(rows)


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    mode = p.add_mutually_exclusive_group(required=True)
    mode.add_argument("--write", action="store_true")
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--rules", action="store_true")
    args = p.parse_args(argv)
    if args.rules:
        print(rules_table())
        return 0
    build = os.path.abspath(args.build)
    found = edges(build)
    imported, unfollowed = python_edges(build)
    broken = [(a, b) for a, b in found if not allowed(a, b)]
    for a, b in broken:
        print(f"include-graph: {a} sees headers of {b}, which its rule does not allow "
              "(scripts/include-graph.py, RULES)", file=sys.stderr)
    for a, b, where in imported:
        if not allowed(a, b):
            broken.append((a, b))
            print(f"{where}: {a} imports Python of {b}, which its rule does not allow "
                  "(scripts/include-graph.py, RULES)", file=sys.stderr)
    for where in unfollowed:
        broken.append(where)
        print(f"{where}: expected a sys.path entry made of literals, __file__ and os.path calls "
              "(scripts/pyimports.py)", file=sys.stderr)
    dot = dot_text(found, imported)
    if args.write:
        os.makedirs(os.path.dirname(DOT), exist_ok=True)
        with open(DOT, "w") as f:
            f.write(dot)
        with open(SVG, "w") as f:
            f.write(svg_text(dot))
        print(f"{os.path.relpath(DOT, ROOT)}: {len(found)} include and {len(imported)} import "
              f"edges between {len({r for e in found + [e[:2] for e in imported] for r in e})} "
              "rooms")
        return 1 if broken else 0
    stale = [os.path.relpath(path, ROOT) for path, want in ((DOT, dot), (SVG, svg_text(dot)))
             if read(path) != want]
    for path in stale:
        print(f"{path} does not match the build's includes and the Python imports: run "
              f"`{REGENERATE}`", file=sys.stderr)
    return 1 if stale or broken else 0


if __name__ == "__main__":
    sys.exit(main())

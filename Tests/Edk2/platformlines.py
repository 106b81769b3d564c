# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The lines the integrator's guide tells a platform to add, read from the guide itself, and
added to a platform's DSC and FDF the way the guide says.

In the guide, each such block is an indented code block right after a marker:

  <!-- platform lines: FDF [FV.DXEFV] -->    lines for that section of the FDF
  <!-- platform lines: DSC [Components] -->  lines for that section of the DSC
  <!-- platform lines: FDF -->               a block that brings its own section header

so the test builds exactly what the guide says, and the two cannot differ.
"""
from __future__ import annotations

import re
from dataclasses import dataclass

_MARKER = re.compile(r"<!-- platform lines: (DSC|FDF)(?: (\[[^\]]+\]))? -->")


@dataclass
class Block:
    file: str            # "DSC" or "FDF"
    section: str | None  # "[FV.DXEFV]", or None for a block with its own section header
    lines: list[str]
    where: str           # guide:line of the marker


def read(guide: str, name: str = "README.md") -> list[Block]:
    """The guide's marked blocks, in its order; ValueError naming name:line for a marker that
    no indented block follows, or a text that looks like a marker and is not one."""
    lines = guide.replace("\r\n", "\n").split("\n")
    blocks = []
    for n, line in enumerate(lines):
        if "<!-- platform lines" not in line:
            continue
        where = f"{name}:{n + 1}"
        m = _MARKER.fullmatch(line.strip())
        if not m:
            raise ValueError(f"{where}: expected '<!-- platform lines: DSC|FDF [SECTION] -->'")
        at = n + 1
        while at < len(lines) and not lines[at].strip():
            at += 1
        body = []
        while at < len(lines) and (lines[at].startswith("    ") or not lines[at].strip()):
            body.append(lines[at][4:])
            at += 1
        while body and not body[-1].strip():
            body.pop()
        if not body:
            raise ValueError(f"{where}: expected an indented block of lines after the marker")
        blocks.append(Block(m[1], m[2], body, where))
    return blocks


def fdf_infs(blocks: list[Block]) -> set[str]:
    """The module INFs the blocks put into the FDF."""
    return {line.split()[1] for b in blocks if b.file == "FDF"
            for line in b.lines if line.split()[:1] == ["INF"]}


def add(text: str, blocks: list[Block], name: str) -> str:
    """A DSC's or FDF's text (name says which: "DSC" or "FDF") with the blocks for it added: at
    the end of their section where it exists (the section's own lines first), as a new section
    at the end otherwise."""
    lines = text.replace("\r\n", "\n").rstrip("\n").split("\n")
    for block in (b for b in blocks if b.file == name):
        if block.section is None:
            lines += [""] + block.lines
            continue
        heads = [i for i, line in enumerate(lines)
                 if line.strip().lower() == block.section.lower()]
        if not heads:
            lines += ["", block.section] + ["  " + line for line in block.lines]
            continue
        if len(heads) > 1:
            raise ValueError(f"{block.where}: the {name} holds {block.section} {len(heads)} "
                             "times; the guide's lines need one place")
        end = next((i for i in range(heads[0] + 1, len(lines))
                    if lines[i].lstrip().startswith("[")), len(lines))
        while end > heads[0] + 1 and not lines[end - 1].strip():
            end -= 1
        lines[end:end] = ["  " + line for line in block.lines]
    return "\n".join(lines) + "\n"

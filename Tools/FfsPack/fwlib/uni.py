# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The UNI files EDK2 names from a DEC (PACKAGE_UNI_FILE and its extra file) and from an INF
(MODULE_UNI_FILE and its extra file), in the form MdeModulePkg's have: the abstract and the
description, the name, and for a package each PCD's prompt and help, all made from the text the
DEC or the module description already holds."""
from __future__ import annotations

import re

from . import edk2text

EXTRA_SECTION = '[UserExtensions.TianoCore."ExtraFiles"]'
_PCD = re.compile(r"([A-Za-z_]\w*)\.([A-Za-z_]\w*)\|")


def _string(key: str, value: str, where: str) -> list[str]:
    if '"' in value or "\\" in value:
        raise ValueError(f"{where}: a UNI string holds no quote or backslash: {value!r}")
    return [f"#string {key.ljust(31)} #language en-US \"{value}\"", ""]


def _file(description: list[str], strings: list[str]) -> str:
    return "\n".join(edk2text.header(".uni", description) + ["", ""] + strings)


def _extra(name: str, kind: str) -> str:
    lines = edk2text.header(".uni", [f"{name} Localized Strings and Content"])
    return "\n".join(lines + ["", f"#string STR_PROPERTIES_{kind}_NAME", "#language en-US",
                              f'"{name}"', "", ""])


def module_files(name: str, abstract: str, description: str) -> dict[str, str]:
    """{file name: LF text} of a module's UNI file and its extra file."""
    where = f"module {name}"
    return {f"{name}.uni": _file([abstract, "", description],
                                 _string("STR_MODULE_ABSTRACT", abstract, where)
                                 + _string("STR_MODULE_DESCRIPTION", description, where)),
            f"{name}Extra.uni": _extra(name, "MODULE")}


def _comments(lines, n):
    """The comment lines right above line n (0-based), top first, without their '#' marks."""
    found = []
    while n > 0 and lines[n - 1].strip().startswith("#"):
        n -= 1
        found.insert(0, lines[n].strip())
    return found


def package_files(dec: str, path: str) -> dict[str, str]:
    """{file name: LF text} of the UNI files a DEC's text names: PACKAGE_UNI_FILE with the
    package's abstract and description (the first paragraph of the DEC's file header, and the
    whole of it) and each PCD's prompt and help (its '# @Prompt' line and the '##' comment above
    it), and the one extra file of its ExtraFiles section. ValueError naming path:line."""
    lines = dec.split("\n")
    names, extra, section = {}, [], ""
    strings = []
    for n, raw in enumerate(lines):
        line = raw.split("#", 1)[0].strip()
        if line.startswith("["):
            section = line
            continue
        if section == "[Defines]" and line.startswith("PACKAGE_UNI_FILE"):
            names["uni"] = line.partition("=")[2].strip()
        elif section == EXTRA_SECTION and line:
            extra.append(line)
        elif section.lower().startswith("[pcds") and (m := _PCD.match(line)):
            where = f"{path}:{n + 1}"
            above = _comments(lines, n)
            prompt = [c.split("@Prompt", 1)[1].strip() for c in above if "@Prompt" in c]
            first_help = next((i for i, c in enumerate(above)
                               if c.startswith("##") and "@Prompt" not in c), None)
            if len(prompt) != 1 or first_help is None:
                raise ValueError(f"{where}: expected a '## help' comment and one '# @Prompt' "
                                 f"line above {m[1]}.{m[2]}")
            helps = [c.lstrip("#").strip() for c in above[first_help:] if "@Prompt" not in c
                     and not c.lstrip("#").strip().startswith("@")]
            key = f"STR_{m[1]}_{m[2]}"
            strings += _string(key + "_PROMPT", prompt[0], where)
            strings += _string(key + "_HELP", " ".join(h for h in helps if h), where)
    if "uni" not in names or len(extra) != 1:
        raise ValueError(f"{path}: expected PACKAGE_UNI_FILE under [Defines] and one file under "
                         f"{EXTRA_SECTION}")
    header = _header_text(lines, path)
    abstract = " ".join(header[:header.index("")] if "" in header else header)
    description = " ".join(line for line in header if line)
    package = names["uni"].removesuffix(".uni")
    return {names["uni"]: _file(header, _string("STR_PACKAGE_ABSTRACT", abstract, path)
                                + _string("STR_PACKAGE_DESCRIPTION", description, path)
                                + ["", ""] + strings),
            extra[0]: _extra(package, "PACKAGE")}


def _header_text(lines, path):
    """The description lines of the DEC's file header, up to its copyright line."""
    text = []
    for line in lines[1:]:
        body = line.removeprefix("#").strip()
        if body.startswith("Copyright"):
            while text and not text[-1]:
                text.pop()
            if not text:
                break
            return text
        text.append(body)
    raise ValueError(f"{path}:1: expected a description, then the copyright, in the file header")

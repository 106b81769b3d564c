# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The integrator's package, filled in from a module description: the package's text files are
templates whose @KEY@ placeholders the module description and the driver's setup table fill, and
the module's binary files go into a folder of the package named after it. Every text file goes out
in EDK2's form (edk2text), the DEC's UNI files made from it beside it."""
from __future__ import annotations

import os
import re

from . import edk2text
from . import module as modules
from . import pcds, setuprows, uni

# The package's files that are templates; every other file is shipped as it is.
TEMPLATES = (".dec", ".md")
_PLACEHOLDER = re.compile(r"@([A-Z_]+)@")


def expression_text(module: modules.Module) -> str:
    """The dependency expression as the dispatcher reads it, one opcode after another."""
    if module.before is not None:
        return f"BEFORE {{{module.before.guid}}} END"
    if not module.depends_on:
        return "TRUE END"
    words = []
    for i, d in enumerate(module.depends_on):
        words.append(f"PUSH {{{d.guid}}}")
        if i:
            words.append("AND")
    return " ".join(words + ["END"])


def values(module: modules.Module, setup_table: str) -> dict[str, str]:
    rows = [f"| needs | the {d.protocol} protocol `{{{d.guid}}}` |" for d in module.depends_on]
    return {
        "NAME": module.name,
        "VERSION": module.version,
        "MODULE_TYPE": module.type,
        "FILE_TYPE": f"{modules.file_type(module):#04x}",
        "FILE_GUID": module.file_guid,
        "DEPENDENCY_ROWS": "\n".join(rows) or "| needs | nothing |",
        "DEPEX": expression_text(module),
        "DEPEX_SIZE": str(len(modules.dependency_expression(module))),
        "SETUP_ROWS": setuprows.markdown(setuprows.read(setup_table)),
        "VARIANT_SET_ITEM": str(setuprows.variant_items(setup_table)[0]),
        "VARIANT_CLEAR_ITEM": str(setuprows.variant_items(setup_table)[1]),
        "TOKEN_SPACE_GUID": _dec_guid(pcds.TOKEN_SPACE_GUID),
        "DYNAMICEX_PCDS": pcds.dec_section(pcds.every(setup_table)),
        "PCD_ROWS": pcds.markdown(pcds.every(setup_table)),
    }


def _dec_guid(text: str) -> str:
    """A GUID as a DEC writes it: { 0x..., 0x..., 0x..., { 0x.., ... } }."""
    h = text.replace("-", "")
    tail = ", ".join(f"0x{h[i:i + 2]}" for i in range(16, 32, 2))
    return f"{{ 0x{h[0:8]}, 0x{h[8:12]}, 0x{h[12:16]}, {{ {tail} }} }}"


def fill(template: str, known: dict[str, str], path: str) -> str:
    """template with every @KEY@ filled in; ValueError naming path:line for a key it does not
    know."""
    for n, line in enumerate(template.splitlines(), 1):
        unknown = sorted(set(_PLACEHOLDER.findall(line)) - set(known))
        if unknown:
            raise ValueError(f"{path}:{n}: unknown placeholders {unknown}; "
                             f"expected one of {sorted(known)}")
    return _PLACEHOLDER.sub(lambda m: known[m[1]], template)


def package_files(shipped_modules: list[tuple[modules.Module, dict[str, bytes]]], package: str,
                  setup_table: str) -> dict[str, bytes]:
    """{path: bytes} of the package folder (paths start with its name): its sources, the
    templates filled in from the first module (the driver), the DEC's UNI files, all in EDK2's
    form, and each module's files (already in the form they ship in) in the subfolder named
    after it."""
    name = os.path.basename(os.path.normpath(package))
    known = values(shipped_modules[0][0], setup_table)
    files = {}
    for folder, subfolders, names in os.walk(package):
        subfolders.sort()
        for n in sorted(names):
            path = os.path.join(folder, n)
            relative = os.path.relpath(path, package).replace(os.sep, "/")
            with open(path, "rb") as f:
                data = f.read()
            shipped = edk2text.shipped(path, data)  # refused by the source's own lines
            if n.endswith(".dec"):
                # The PCDs written by hand are refused by the source's own lines too; the
                # generated ones follow the same rules by construction.
                uni.package_files(data.decode("utf-8"), path)
            if n.endswith(TEMPLATES):
                data = fill(data.decode("utf-8"), known, path).encode("utf-8")
                shipped = edk2text.shipped(path, data)
            if n.endswith(".dec"):
                for uni_name, text in uni.package_files(data.decode("utf-8"), path).items():
                    files[f"{name}/{uni_name}"] = edk2text.shipped(uni_name, text.encode())
            files[f"{name}/{relative}"] = shipped
    for module, binaries in shipped_modules:
        for n, data in binaries.items():
            files[f"{name}/{module.name}/{n}"] = data
    return files

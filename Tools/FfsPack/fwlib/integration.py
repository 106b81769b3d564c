"""The integrator's package, filled in from a module description: the package's text files are
templates whose @KEY@ placeholders the module description and the driver's setup table fill, and
the module's binary files go into a folder of the package named after it."""
from __future__ import annotations

import os
import re

from . import module as modules
from . import pcds, setuprows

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


def package_files(shipped: list[tuple[modules.Module, dict[str, bytes]]], package: str,
                  setup_table: str) -> dict[str, bytes]:
    """{path: bytes} of the package folder (paths start with its name): its sources, the
    templates filled in from the first module (the driver), and each module's binaries in the
    subfolder named after it."""
    name = os.path.basename(os.path.normpath(package))
    known = values(shipped[0][0], setup_table)
    files = {}
    for folder, subfolders, names in os.walk(package):
        subfolders.sort()
        for n in sorted(names):
            path = os.path.join(folder, n)
            relative = os.path.relpath(path, package).replace(os.sep, "/")
            with open(path, "rb") as f:
                data = f.read()
            if n.endswith(TEMPLATES):
                data = fill(data.decode("utf-8"), known, path).encode("utf-8")
            files[f"{name}/{relative}"] = data
    for module, binaries in shipped:
        for n, data in binaries.items():
            files[f"{name}/{module.name}/{n}"] = data
    return files

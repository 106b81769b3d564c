# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""A binary-module INF: how a platform build takes a prebuilt driver image and its .depex, with
EDK2's file header and the UNI files it names beside it."""
from __future__ import annotations

from . import edk2text, uni
from . import module as modules
from . import pcds as named
from .module import Module

INF_VERSION = "0x00010005"


def file_names(module: Module) -> tuple[str, str]:
    """The image and dependency-expression files the INF names, beside it."""
    return f"{module.name}.efi", f"{module.name}.depex"


def uni_files(module: Module) -> dict[str, bytes]:
    """{file name: shipped bytes} of the UNI files the INF names, beside it."""
    texts = uni.module_files(module.name, modules.abstract(module), modules.description(module))
    return {name: edk2text.shipped(name, text.encode()) for name, text in texts.items()}


def module_pcds(module: Module, setup_table: str | None) -> list:
    """The named PCDs module lists, in the DEC's order; ValueError for a name the DEC lacks."""
    if not module.pcds:
        return []
    if setup_table is None:
        raise ValueError(f"{module.name} reads named PCDs: give the driver's setup table")
    every = named.every(setup_table)
    if module.pcds == "all":
        return every
    known = {p.name: p for p in every}
    unknown = [n for n in module.pcds if n not in known]
    if unknown:
        raise ValueError(f"{module.name}: pcds {unknown} are not the package's")
    return [p for p in every if p.name in module.pcds]


def text(module: Module, setup_table: str | None = None) -> str:
    """The INF's LF text; shipped() gives the bytes a package holds."""
    efi, depex = file_names(module)
    module_uni, extra_uni = uni_files(module)
    defines = [("INF_VERSION", INF_VERSION), ("BASE_NAME", module.name),
               ("MODULE_UNI_FILE", module_uni), ("FILE_GUID", module.file_guid),
               ("MODULE_TYPE", module.type), ("VERSION_STRING", module.version)]
    width = max(len(key) for key, _ in defines)
    lines = edk2text.header(".inf", [modules.abstract(module), "",
                                     modules.description(module)])
    lines += ["", "[Defines]"]
    lines += [f"  {key.ljust(width)} = {value}" for key, value in defines]
    lines += ["", "[Binaries.X64]", f"  PE32|{efi}|*", f"  DXE_DEPEX|{depex}|*"]
    if module.packages:
        lines += ["", "[Packages]"] + [f"  {p}" for p in module.packages]
    for section, entries in (("Protocols", module.protocols), ("Guids", module.guids)):
        if entries:
            width = max(len(e.name) for e in entries)
            lines += ["", f"[{section}]"]
            lines += [f"  {e.name.ljust(width)}  " + " ".join(f"## {u}" for u in e.usage)
                      for e in entries]
    pcds = module_pcds(module, setup_table)
    if pcds:
        lines += ["", "[PcdEx]"] + named.inf_lines(pcds)
    lines += ["", uni.EXTRA_SECTION, f"  {extra_uni}"]
    return "\n".join(lines + [""])


def shipped(module: Module, setup_table: str | None = None) -> bytes:
    """The INF as a package holds it."""
    return edk2text.shipped(f"{module.name}.inf", text(module, setup_table).encode())

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Module descriptions: the one place that names a driver, its file GUID, version and needs.

A description is a small JSON file beside the module's sources:

  {"name": "X", "type": "DXE_DRIVER", "file_guid": "8-4-4-4-12", "version": "1.0",
   "depends_on": [{"protocol": "what it is", "guid": "8-4-4-4-12"}, ...]}

Every protocol in depends_on must be installed before the driver starts; an empty list means none.
A module that ships in an EDK2 package also says what its binary INF lists, each key optional:

  "packages": ["MdePkg/MdePkg.dec", ...],
  "protocols": [{"name": "gXProtocolGuid", "usage": ["PRODUCES"]}, ...],
  "guids": [{"name": "gYGuid", "usage": ["CONSUMES", "Event"]}, ...],
  "abstract": "one line", "description": "a paragraph"

A usage is EDK2's usage word, optionally followed by what the GUID is when it is not a protocol.
The abstract and the description head the INF and fill its UNI file; without them the INF says
what the module is from its name and type. Two more optional keys:

  "before": {"module": "Y", "file_guid": "8-4-4-4-12"}   dispatched right before Y's file, which
                                                         takes the place of depends_on (empty)
  "pcds": ["PcdX", ...] or "all"                          the package's named PCDs it reads
"""
from __future__ import annotations

import json
import re
from collections import namedtuple

from . import depex, ffsfile, guid

FILE_TYPES = {"DXE_DRIVER": ffsfile.DRIVER}
KEYS = {"name", "type", "file_guid", "version", "depends_on"}
OPTIONAL_KEYS = {"packages", "protocols", "guids", "abstract", "description", "before", "pcds"}
# EDK2's usage words, and the kinds a GUID that is not a protocol may be.
USAGES = {"CONSUMES", "SOMETIMES_CONSUMES", "PRODUCES", "SOMETIMES_PRODUCES", "NOTIFY",
          "UNDEFINED"}
GUID_KINDS = {"Event", "GUID", "Variable", "SystemTable"}

Module = namedtuple("Module", "name type file_guid version depends_on packages protocols guids "
                    "abstract description before pcds", defaults=((), (), (), "", "", None, ()))
Dependency = namedtuple("Dependency", "protocol guid")
Listed = namedtuple("Listed", "name usage")  # a C name in an INF section, and its usage tags

_NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
_VERSION = re.compile(r"[0-9]+(\.[0-9]+)*")
_PACKAGE = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)/\1\.dec")
_C_NAME = re.compile(r"g[A-Za-z0-9_]*Guid")


def _guid(text, where):
    try:
        return guid.to_text(guid.to_bytes(text))
    except (AttributeError, ValueError):
        raise ValueError(f"{where}: not a GUID: {text!r}") from None


def parse(text: str, source: str = "module description") -> Module:
    """The Module that text describes; ValueError naming the first problem found."""
    try:
        raw = json.loads(text)
    except json.JSONDecodeError as e:
        raise ValueError(f"{source}: not JSON: {e}") from None
    if not isinstance(raw, dict) or not KEYS <= set(raw) <= KEYS | OPTIONAL_KEYS:
        found = sorted(raw) if isinstance(raw, dict) else type(raw).__name__
        raise ValueError(f"{source}: expected the keys {sorted(KEYS)} (and any of "
                         f"{sorted(OPTIONAL_KEYS)}), found {found}")
    name, kind, version = raw["name"], raw["type"], raw["version"]
    if not isinstance(name, str) or not _NAME.fullmatch(name):
        raise ValueError(f"{source}: name {name!r} is not an identifier")
    if kind not in FILE_TYPES:
        raise ValueError(f"{source}: type {kind!r} is not one of {sorted(FILE_TYPES)}")
    if not isinstance(version, str) or not _VERSION.fullmatch(version):
        raise ValueError(f"{source}: version {version!r} is not dotted numbers")
    needs = raw["depends_on"]
    if not isinstance(needs, list):
        raise ValueError(f"{source}: depends_on is not a list")
    deps = []
    for i, d in enumerate(needs):
        where = f"{source}: depends_on[{i}]"
        if not isinstance(d, dict) or set(d) != {"protocol", "guid"} or not d["protocol"]:
            raise ValueError(f"{where}: expected a protocol and its guid")
        deps.append(Dependency(d["protocol"], _guid(d["guid"], where)))
    packages = raw.get("packages", [])
    if not isinstance(packages, list) or not all(
            isinstance(p, str) and _PACKAGE.fullmatch(p) for p in packages):
        raise ValueError(f"{source}: packages: expected a list of Pkg/Pkg.dec paths")
    texts = []
    for key in ("abstract", "description"):
        value = raw.get(key, "")
        if not isinstance(value, str) or "\n" in value:
            raise ValueError(f"{source}: {key} is not one line of text")
        texts.append(value)
    before = raw.get("before")
    if before is not None:
        if not isinstance(before, dict) or set(before) != {"module", "file_guid"} or deps:
            raise ValueError(f"{source}: before: expected a module and its file_guid, and an "
                             "empty depends_on (BEFORE is the sole opcode)")
        before = Dependency(before["module"], _guid(before["file_guid"], f"{source}: before"))
    pcds = raw.get("pcds", [])
    if pcds != "all" and not (isinstance(pcds, list) and all(
            isinstance(p, str) and re.fullmatch(r"Pcd[A-Za-z0-9]+", p) for p in pcds)):
        raise ValueError(f"{source}: pcds: expected \"all\" or a list of PcdName")
    return Module(name, kind, _guid(raw["file_guid"], f"{source}: file_guid"), version,
                  tuple(deps), tuple(packages), _listed(raw, "protocols", source, False),
                  _listed(raw, "guids", source, True), *texts, before,
                  pcds if pcds == "all" else tuple(pcds))


def _listed(raw, key, source, kinds):
    """The entries of an INF section: a C name and its usage, a kind after it where kinds."""
    entries = raw.get(key, [])
    if not isinstance(entries, list):
        raise ValueError(f"{source}: {key} is not a list")
    found = []
    for i, e in enumerate(entries):
        where = f"{source}: {key}[{i}]"
        if not isinstance(e, dict) or set(e) != {"name", "usage"}:
            raise ValueError(f"{where}: expected a name and its usage")
        name, usage = e["name"], e["usage"]
        if not isinstance(name, str) or not _C_NAME.fullmatch(name):
            raise ValueError(f"{where}: {name!r} is not a GUID's C name (gNameGuid)")
        allowed = (1, 2) if kinds else (1,)
        if (not isinstance(usage, list) or len(usage) not in allowed or usage[0] not in USAGES
                or not set(usage[1:]) <= GUID_KINDS):
            raise ValueError(f"{where}: usage {usage!r}: expected one of {sorted(USAGES)}"
                             + (f", then optionally one of {sorted(GUID_KINDS)}" if kinds else ""))
        found.append(Listed(name, tuple(usage)))
    return tuple(found)


def load(path: str) -> Module:
    with open(path, encoding="utf-8") as f:
        return parse(f.read(), path)


def file_type(module: Module) -> int:
    return FILE_TYPES[module.type]


def abstract(module: Module) -> str:
    return module.abstract or f"{module.name} {module.version}, a prebuilt {module.type} module."


def description(module: Module) -> str:
    return module.description or (f"{module.name} {module.version}, prebuilt: the driver image "
                                  "and its dependency expression.")


def dependency_expression(module: Module) -> bytes:
    """The raw expression: the body of the DXE_DEPEX section and the whole .depex file."""
    if module.before is not None:
        return depex.encode_before(module.before.guid)
    return depex.encode([d.guid for d in module.depends_on])

"""Module descriptions: the one place that names a driver, its file GUID, version and needs.

A description is a small JSON file beside the module's sources:

  {"name": "X", "type": "DXE_DRIVER", "file_guid": "8-4-4-4-12", "version": "1.0",
   "depends_on": [{"protocol": "what it is", "guid": "8-4-4-4-12"}, ...]}

Every protocol in depends_on must be installed before the driver starts; an empty list means none.
"""
from __future__ import annotations

import json
import re
from collections import namedtuple

from . import depex, ffsfile, guid

FILE_TYPES = {"DXE_DRIVER": ffsfile.DRIVER}
KEYS = {"name", "type", "file_guid", "version", "depends_on"}

Module = namedtuple("Module", "name type file_guid version depends_on")
Dependency = namedtuple("Dependency", "protocol guid")

_NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
_VERSION = re.compile(r"[0-9]+(\.[0-9]+)*")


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
    if not isinstance(raw, dict) or set(raw) != KEYS:
        found = sorted(raw) if isinstance(raw, dict) else type(raw).__name__
        raise ValueError(f"{source}: expected the keys {sorted(KEYS)}, found {found}")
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
    return Module(name, kind, _guid(raw["file_guid"], f"{source}: file_guid"), version,
                  tuple(deps))


def load(path: str) -> Module:
    with open(path, encoding="utf-8") as f:
        return parse(f.read(), path)


def file_type(module: Module) -> int:
    return FILE_TYPES[module.type]


def dependency_expression(module: Module) -> bytes:
    """The raw expression: the body of the DXE_DEPEX section and the whole .depex file."""
    return depex.encode([d.guid for d in module.depends_on])

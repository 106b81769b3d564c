# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Writes the facts of BoardFacts.json as a C++ header and as a Python module.

  generate.py FACTS.json --header OUT.h --python OUT.py

The data file holds namespaces of facts; each fact is a GUID, a string, a number or a list of
numbers of a C++ type, a list of strings, or rows of a structure the namespace declares (whose
fields are numbers or strings). A number written as a
"0x..." string stays hexadecimal in both outputs. Anything else in the file is refused with the
fact's name, and nothing is written.
"""
from __future__ import annotations

import argparse
import json
import re
import sys

INTEGER_TYPES = {"UINT8": 8, "UINT16": 16, "UINT32": 32, "UINT64": 64, "UINTN": 64,
                 "unsigned": 32}
GUID = re.compile(r"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
NAME = re.compile(r"^[A-Z][A-Za-z0-9]*$")


class BadFacts(Exception):
    pass


class Number:
    """An integer and how the data file wrote it."""

    def __init__(self, raw, where: str, bits: int):
        if isinstance(raw, bool) or not isinstance(raw, (int, str)):
            raise BadFacts(f"{where}: expected a number or a \"0x...\" string, found {raw!r}")
        if isinstance(raw, str):
            if not re.fullmatch(r"0x[0-9A-Fa-f]+", raw):
                raise BadFacts(f"{where}: expected a \"0x...\" string, found {raw!r}")
            self.value, self.text = int(raw, 16), "0x" + raw[2:].upper()
        else:
            self.value, self.text = raw, str(raw)
        if not 0 <= self.value < 1 << bits:
            raise BadFacts(f"{where}: {raw} does not fit {bits} bits")

    def cpp(self, type_name: str) -> str:
        return self.text + ("ULL" if type_name in ("UINT64", "UINTN") and self.value > 0xFFFFFFFF
                            else "")


class Text:
    """A string field of a row, written as a literal in both outputs."""

    def __init__(self, raw, where: str):
        if not isinstance(raw, str) or not raw.isascii():
            raise BadFacts(f"{where}: expected an ASCII string, found {raw!r}")
        self.value, self.text = raw, cpp_string(raw)


def guid_parts(text: str, where: str) -> list[int]:
    if not GUID.match(text):
        raise BadFacts(f"{where}: expected a GUID in upper-case 8-4-4-4-12 form, found {text!r}")
    hexes = text.replace("-", "")
    return [int(hexes[0:8], 16), int(hexes[8:12], 16), int(hexes[12:16], 16)] + \
        [int(hexes[i:i + 2], 16) for i in range(16, 32, 2)]


def cpp_string(text: str) -> str:
    return json.dumps(text)  # plain ASCII: the same escapes


def comment_lines(prefix: str, text: str, width: int = 100) -> list[str]:
    """Text as comment lines of at most width characters, each starting with prefix."""
    lines, line = [], ""
    for word in text.split():
        if line and len(prefix) + 1 + len(line) + 1 + len(word) > width:
            lines.append(f"{prefix} {line}")
            line = ""
        line += (" " if line else "") + word
    return lines + [f"{prefix} {line}"] if line else lines


class Facts:
    """The data file, checked."""

    def __init__(self, data: dict):
        self.doc = " ".join(data.get("doc", []))
        self.namespaces = []
        for space in data["namespaces"]:
            name = space["name"]
            if not NAME.match(name):
                raise BadFacts(f"namespace {name!r}: expected a CamelCase name")
            structs = {s["name"]: [(f, t) for f, t in s["fields"]] for s in space.get("structs", [])}
            for struct, fields in structs.items():
                for field, type_name in fields:
                    if type_name not in INTEGER_TYPES and type_name != "string":
                        raise BadFacts(f"{name}::{struct}.{field}: unknown type {type_name!r}")
            facts = [self._fact(name, fact, structs) for fact in space["facts"]]
            self.namespaces.append((name, space.get("doc", ""), structs, facts))

    @staticmethod
    def _fact(space: str, fact: dict, structs: dict) -> dict:
        name = fact.get("name", "")
        where = f"{space}::{name}"
        if not NAME.match(name):
            raise BadFacts(f"{where}: expected a CamelCase name")
        out = {"name": name, "doc": fact.get("doc", "")}
        if "guid" in fact:
            out.update(kind="guid", value=fact["guid"], parts=guid_parts(fact["guid"], where))
            return out
        type_name = fact.get("type")
        value = fact.get("value")
        if type_name == "string":
            texts = value if isinstance(value, list) else [value]
            if not texts or not all(isinstance(t, str) and t.isascii() for t in texts):
                raise BadFacts(f"{where}: expected an ASCII string or a list of them")
            out.update(kind="strings" if isinstance(value, list) else "string", value=value)
        elif type_name in INTEGER_TYPES:
            bits = INTEGER_TYPES[type_name]
            if isinstance(value, list):
                out.update(kind="array", type=type_name,
                           value=[Number(v, f"{where}[{i}]", bits) for i, v in enumerate(value)])
            else:
                out.update(kind="number", type=type_name, value=Number(value, where, bits))
        elif type_name in structs:
            fields = structs[type_name]
            rows = []
            for i, row in enumerate(value or []):
                if not isinstance(row, list) or len(row) != len(fields):
                    raise BadFacts(f"{where}[{i}]: expected {len(fields)} values")
                rows.append([Text(v, f"{where}[{i}].{f}") if t == "string" else
                             Number(v, f"{where}[{i}].{f}", INTEGER_TYPES[t])
                             for v, (f, t) in zip(row, fields)])
            out.update(kind="rows", type=type_name, value=rows)
        else:
            raise BadFacts(f"{where}: unknown type {type_name!r}")
        return out

    def header(self, source: str) -> str:
        lines = [f"// Generated from {source} by Facts/generate.py: edit that file, not this one."]
        lines += comment_lines("//", self.doc)
        lines += ["#pragma once", "#include <Uefi/UefiBaseType.h>", "", "namespace Facts {", ""]
        for name, doc, structs, facts in self.namespaces:
            lines += comment_lines("//", doc) + [f"namespace {name} {{"]
            for struct, fields in structs.items():
                lines.append(f"struct {struct} {{")
                lines += [f"  {'const char *' if t == 'string' else t + ' '}{f};"
                          for f, t in fields]
                lines.append("};")
            for fact in facts:
                lines += comment_lines("//", fact["doc"])
                lines.append(self._cpp(fact))
            lines += [f"}} // namespace {name}", ""]
        return "\n".join(lines + ["} // namespace Facts", ""])

    @staticmethod
    def _cpp(fact: dict) -> str:
        name, kind = fact["name"], fact["kind"]
        if kind == "guid":
            p = fact["parts"]
            tail = ", ".join(f"0x{b:02X}" for b in p[3:])
            return (f"inline constexpr EFI_GUID {name} = {{0x{p[0]:08X}, 0x{p[1]:04X}, "
                    f"0x{p[2]:04X}, {{{tail}}}}};")
        if kind == "string":
            return f"inline constexpr const char *{name} = {cpp_string(fact['value'])};"
        if kind == "strings":
            items = ", ".join(cpp_string(t) for t in fact["value"])
            return f"inline constexpr const char *{name}[{len(fact['value'])}] = {{{items}}};"
        if kind == "number":
            return f"inline constexpr {fact['type']} {name} = {fact['value'].cpp(fact['type'])};"
        if kind == "array":
            items = ", ".join(v.cpp(fact["type"]) for v in fact["value"])
            return f"inline constexpr {fact['type']} {name}[{len(fact['value'])}] = {{{items}}};"
        rows = ", ".join("{" + ", ".join(v.text for v in row) + "}" for row in fact["value"])
        return f"inline constexpr {fact['type']} {name}[{len(fact['value'])}] = {{{rows}}};"

    def python(self, source: str) -> str:
        lines = [f'"""Generated from {source} by Facts/generate.py: edit that file, not this one.',
                 ""]
        lines += [l[1:] for l in comment_lines("", self.doc, 97)] + ['"""', "from collections import namedtuple",
                                                     ""]
        for name, doc, structs, facts in self.namespaces:
            lines += ["", f"class {name}:", f"    {json.dumps(doc)}"]
            for struct, fields in structs.items():
                names = " ".join(f for f, _ in fields)
                lines.append(f"    {struct} = namedtuple({struct!r}, {names!r})")
            for fact in facts:
                lines += comment_lines("    #", fact["doc"], 96)
                lines.append(f"    {fact['name']} = {self._py(fact)}")
            lines.append("")
        return "\n".join(lines)

    @staticmethod
    def _py(fact: dict) -> str:
        kind = fact["kind"]
        if kind in ("guid", "string"):
            return json.dumps(fact["value"])
        if kind == "strings":
            return "(" + ", ".join(json.dumps(t) for t in fact["value"]) + ",)"
        if kind == "number":
            return fact["value"].text
        if kind == "array":
            return "(" + ", ".join(v.text for v in fact["value"]) + ",)"
        return "(" + ", ".join(f"{fact['type']}(" + ", ".join(v.text for v in row) + ")"
                               for row in fact["value"]) + ",)"


def main(argv=None) -> int:
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("facts")
    p.add_argument("--header", required=True)
    p.add_argument("--python", required=True)
    args = p.parse_args(argv)
    try:
        with open(args.facts, encoding="utf-8") as f:
            facts = Facts(json.load(f))
    except (OSError, ValueError, KeyError, BadFacts) as error:
        print(f"{args.facts}: {error}", file=sys.stderr)
        return 1
    source = "Facts/BoardFacts.json"
    for path, text in ((args.header, facts.header(source)), (args.python, facts.python(source))):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Runs the independent firmware parser on a file and reads back what it found.

UEFIExtract exits 0 even when it finds faults, so everything here reads its text: the console
lines and the info.txt written for each item of the dump tree.
"""
import os
import shutil
import subprocess
from dataclasses import dataclass, field

from testkit import scratch

# Printed for every volume that does not end a flash image; says nothing about our files.
HARMLESS = ("not a single Volume Top File is found",)


@dataclass
class Item:
    name: str
    info: str
    children: list = field(default_factory=list)

    def field(self, key):
        """The last value given for key: "Type" comes first as the kind, then as the number."""
        values = [line[len(key) + 2:] for line in self.info.splitlines()
                  if line.startswith(key + ": ")]
        return values[-1] if values else None

    @property
    def kind(self):
        return self.info.split("\n", 1)[0].removeprefix("Type: ")

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


@dataclass
class Extract:
    complaints: list
    root: Item

    def files(self, guid):
        return [i for i in self.root.walk() if i.kind == "File"
                and (i.field("File GUID") or "").upper() == guid.upper()]

    def invalid_lines(self):
        return [f"{i.name}: {line}" for i in self.root.walk()
                for line in i.info.splitlines() if "invalid" in line]


def _read_tree(path, name):
    info_path = os.path.join(path, "info.txt")
    info = ""
    if os.path.exists(info_path):
        with open(info_path, encoding="utf-8", errors="replace") as f:
            info = f.read()
    item = Item(name, info)
    subdirs = [d for d in os.listdir(path) if os.path.isdir(os.path.join(path, d))]
    # Entries are named "<index> <text>"; keep the parser's order.
    for d in sorted(subdirs, key=lambda d: int(d.split(" ", 1)[0])):
        item.children.append(_read_tree(os.path.join(path, d), d.split(" ", 1)[1]))
    return item


def extract(data):
    """Parses the bytes of a volume or flash image in a scratch directory."""
    with scratch("uefiextract-") as tmp:
        path = os.path.join(tmp, "image.bin")
        with open(path, "wb") as f:
            f.write(data)
        run = subprocess.run([shutil.which("UEFIExtract") or "UEFIExtract", path, "all"],
                             capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            raise RuntimeError(f"UEFIExtract failed ({run.returncode}): {run.stderr}")
        lines = (run.stdout + run.stderr).splitlines()
        complaints = [l for l in lines if l.strip() and not any(h in l for h in HARMLESS)]
        return Extract(complaints, _read_tree(path + ".dump", "image"))

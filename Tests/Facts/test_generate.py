# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The facts generator: what it writes says what the data file says, and a slip in the data file
is refused with the fact's name, writing nothing."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

from testkit import BUILD_DIR, SOURCE_DIR

GENERATOR = os.path.join(SOURCE_DIR, "Facts", "generate.py")
FACTS = os.path.join(SOURCE_DIR, "Facts", "BoardFacts.json")


def generate(data):
    """Runs the generator on data: (status, stderr, header text or None, module text or None)."""
    folder = tempfile.mkdtemp(prefix="facts-", dir=os.path.join(BUILD_DIR, "Tests"))
    try:
        facts, header, module = (os.path.join(folder, n) for n in ("f.json", "f.h", "f.py"))
        with open(facts, "w") as f:
            json.dump(data, f)
        run = subprocess.run([sys.executable, "-B", GENERATOR, facts, "--header", header,
                              "--python", module], capture_output=True, text=True, timeout=30)
        texts = [open(p).read() if os.path.exists(p) else None for p in (header, module)]
        return (run.returncode, run.stderr, *texts)
    finally:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)


def plain(value):
    """A data-file value as the module holds it: "0x..." as a number, lists as tuples."""
    if isinstance(value, list):
        return tuple(plain(v) for v in value)
    if isinstance(value, str) and value.startswith("0x"):
        return int(value, 16)
    return value


def space(*facts, structs=()):
    return {"namespaces": [{"name": "Space", "structs": list(structs), "facts": list(facts)}]}


class Generator(unittest.TestCase):
    def test_the_module_says_what_the_data_file_says(self):
        import boardfacts
        with open(FACTS) as f:
            data = json.load(f)
        for namespace in data["namespaces"]:
            for fact in namespace["facts"]:
                with self.subTest(f"{namespace['name']}::{fact['name']}"):
                    got = getattr(getattr(boardfacts, namespace["name"]), fact["name"])
                    want = plain(fact.get("guid", fact.get("value")))
                    self.assertEqual(got, want)

    def test_a_slip_is_refused_by_name_and_nothing_is_written(self):
        row = {"name": "Row", "fields": [["Token", "UINT16"], ["Item", "UINT16"]]}
        cases = (
            ("GUID in lower case", space({"name": "Pcd", "guid": "11b34006-d85b-4d0a-a290-d5a571310ef7"}),
             "Space::Pcd: expected a GUID"),
            ("value too wide", space({"name": "Flag", "type": "UINT8", "value": 256}),
             "Space::Flag: 256 does not fit 8 bits"),
            ("not hexadecimal", space({"name": "Base", "type": "UINT64", "value": "0xFG"}),
             "Space::Base: expected a \"0x...\" string"),
            ("unknown type", space({"name": "Width", "type": "UINT12", "value": 1}),
             "Space::Width: unknown type 'UINT12'"),
            ("short row", space({"name": "Rows", "type": "Row", "value": [[1, 2], [3]]},
                                structs=[row]),
             "Space::Rows[1]: expected 2 values"),
            ("number in a string field",
             space({"name": "Rows", "type": "Named", "value": [["Entry3", 8], [3, 8]]},
                   structs=[{"name": "Named", "fields": [["Name", "string"], ["Width", "UINT8"]]}]),
             "Space::Rows[1].Name: expected an ASCII string, found 3"),
        )
        for case, data, message in cases:
            with self.subTest(case):
                status, err, header, module = generate(data)
                self.assertEqual(status, 1)
                self.assertIn(message, err)
                self.assertEqual((header, module), (None, None))


if __name__ == "__main__":
    unittest.main()

# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Every test carries one of the seven kinds HACKING.md names: a test of no kind is left out of
the quick preset, which takes tests by kind, and of every `ctest -L KIND`."""
import json
import os
import subprocess
import unittest

from testkit import BUILD_DIR

KINDS = {"unit", "image", "fuzz", "ffs", "firmware", "board", "format"}


class Labels(unittest.TestCase):
    def test_every_test_carries_a_kind(self):
        run = subprocess.run([os.environ["CTEST_COMMAND"], "--show-only=json-v1"], cwd=BUILD_DIR,
                             capture_output=True, text=True, check=True)
        tests = json.loads(run.stdout)["tests"]
        labels = {t["name"]: {label for p in t.get("properties", []) if p["name"] == "LABELS"
                              for label in p["value"]} for t in tests}
        self.assertIn("Layout.Labels", labels)
        self.assertEqual(sorted(name for name, have in labels.items() if not have & KINDS), [])


if __name__ == "__main__":
    unittest.main()

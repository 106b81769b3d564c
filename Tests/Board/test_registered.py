# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Every boot test class in Tests/Board is one ctest runs: a class written but not registered in
Tests/Board/CMakeLists.txt would otherwise never run, and nothing would fail."""
import glob
import importlib
import inspect
import json
import os
import subprocess
import unittest

from testkit import BUILD_DIR, SOURCE_DIR

HERE = os.path.join(SOURCE_DIR, "Tests", "Board")


def registered():
    """module.Class of every unittest command ctest knows in this build."""
    shown = subprocess.run(["ctest", "--show-only=json-v1"], cwd=BUILD_DIR, capture_output=True,
                           text=True, check=True)
    names = set()
    for test in json.loads(shown.stdout)["tests"]:
        command = test.get("command", [])
        if "unittest" in command:
            names.update(arg for arg in command[command.index("unittest") + 1:]
                         if not arg.startswith("-"))
    return names


class Registered(unittest.TestCase):
    def test_every_class_with_tests_runs_itself_or_through_a_registered_subclass(self):
        known = registered()
        loader = unittest.TestLoader()
        classes = {}
        for path in sorted(glob.glob(os.path.join(HERE, "test_*.py"))):
            module = importlib.import_module(os.path.basename(path)[:-3])
            for _, cls in inspect.getmembers(module, inspect.isclass):
                if (issubclass(cls, unittest.TestCase) and cls.__module__ == module.__name__
                        and loader.getTestCaseNames(cls)):
                    classes[f"{module.__name__}.{cls.__name__}"] = cls
        self.assertIn("test_registered.Registered", classes)  # this file is read too
        # A command names a class, or a whole module.
        ran = [cls for name, cls in classes.items()
               if name in known or name.split(".")[0] in known]
        for name, cls in classes.items():
            with self.subTest(name):
                if not any(issubclass(r, cls) for r in ran):
                    self.fail(f"Tests/Board/{name.split('.')[0]}.py: class {cls.__name__} is not "
                              "run by any test: register it in Tests/Board/CMakeLists.txt")


if __name__ == "__main__":
    unittest.main()

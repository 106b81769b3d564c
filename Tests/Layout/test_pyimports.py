# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The Python import reader under the room rules (scripts/pyimports.py), on a small tree: each
import found where Python would find it, and a sys.path entry it cannot follow named by line."""
import os
import sys
import unittest

from testkit import SOURCE_DIR, scratch

sys.path.insert(0, os.path.join(SOURCE_DIR, "scripts"))
import pyimports  # noqa: E402

HERE = "HERE = os.path.dirname(os.path.abspath(__file__))\n"
TREE = {
    # A module beside the importer wins over one of the same name elsewhere in the tree.
    "Board/Boot/near.py": "import helper\n",
    "Board/Boot/helper.py": "",
    "Tools/Other/helper.py": "",
    # A sys.path entry made of __file__ and os.path calls, through a name, wins over the tree.
    "BoardCheck/bundle.py": HERE + "import sys\nsys.path.insert(0, os.path.join(HERE, '..', "
                            "'Tools', 'Pack'))\nfrom fwlib import tar\n",
    "Tools/Pack/fwlib/__init__.py": "",
    "Tools/Other/fwlib.py": "",
    # Found through the tree alone (PYTHONPATH), the generated facts, the standard library and a
    # relative import (none of them drawn).
    "scripts/tool.py": "import os\nfrom near import x\nfrom boardfacts import Board\n",
    "Tools/Pack/fwlib/tar.py": "from . import helper\n",
    # An entry it cannot follow, and a build folder it never reads.
    "Tests/Odd/test_x.py": "import sys\n\nsys.path.append(os.environ['SOMEWHERE'])\n",
    "build/CMakeCache.txt": "",
    "build/Facts/boardfacts.py": "import helper\n",
}


class PythonImports(unittest.TestCase):
    def test_each_import_is_found_where_python_finds_it(self):
        with scratch() as root:
            for rel, text in TREE.items():
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            found, unfollowed = pyimports.imports(root)
        self.assertEqual(sorted(found), [
            ("Board/Boot/near.py", 1, "Board/Boot/helper.py"),
            ("BoardCheck/bundle.py", 4, "Tools/Pack/fwlib/__init__.py"),
            ("scripts/tool.py", 2, "Board/Boot/near.py"),
            ("scripts/tool.py", 3, "Facts/boardfacts.py"),
        ])
        self.assertEqual(unfollowed, [("Tests/Odd/test_x.py", 3)])


if __name__ == "__main__":
    unittest.main()

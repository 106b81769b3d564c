# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""The guide's platform lines without EDK2: the release's guide marks blocks for the DSC and the
FDF that name every module the release ships, and the lines land where a platform's files want
them; a marker that is not one, or that no block follows, is refused by line."""
import io
import tarfile
import unittest

import platformlines
from testkit import DRIVER_NAME, DRIVER_VERSION, built

RELEASE = f"{DRIVER_NAME}-{DRIVER_VERSION}"
PACKAGE = "BoardServicesPkg"
DSC = "[Defines]\n  X = 1\n\n[Components]\n  A/A.inf\n  B/B.inf {\n  }\n\n"
FDF = "[FV.DXEFV]\nINF A/A.inf\n\n[Rule.Common.PEIM]\n  FILE PEIM = $(NAMED_GUID) {\n  }\n"


class ReleaseGuideTest(unittest.TestCase):
    def test_the_guide_marks_dsc_and_fdf_lines_naming_every_shipped_module(self):
        with tarfile.open(fileobj=io.BytesIO(built(f"{RELEASE}.tar.gz"))) as tar:
            names = tar.getnames()
            guide = tar.extractfile(f"{RELEASE}/{PACKAGE}/README.md").read().decode("utf-8")
        blocks = platformlines.read(guide)
        self.assertEqual({b.file for b in blocks}, {"DSC", "FDF"})
        infs = {n.removeprefix(f"{RELEASE}/") for n in names
                if n.startswith(f"{RELEASE}/{PACKAGE}/") and n.endswith(".inf")}
        self.assertTrue(infs)
        self.assertEqual(platformlines.fdf_infs(blocks), infs)


class PlacementTest(unittest.TestCase):
    GUIDE = ("text\n\n<!-- platform lines: FDF [FV.DXEFV] -->\n\n    INF P/M.inf\n\nmore\n"
             "<!-- platform lines: DSC [Components] -->\n    P/M.inf\n"
             "<!-- platform lines: DSC [PcdsDynamicExDefault] -->\n    gS.PcdX|1\n"
             "<!-- platform lines: FDF -->\n    [Rule.Common.DXE_DRIVER.BINARY]\n"
             "      FILE DRIVER = $(NAMED_GUID) {\n      }\n")

    def test_lines_go_to_the_end_of_their_section_or_a_new_one(self):
        blocks = platformlines.read(self.GUIDE)
        self.assertEqual(platformlines.add(DSC, blocks, "DSC"),
                         "[Defines]\n  X = 1\n\n[Components]\n  A/A.inf\n  B/B.inf {\n  }\n"
                         "  P/M.inf\n\n[PcdsDynamicExDefault]\n  gS.PcdX|1\n")
        self.assertEqual(platformlines.add(FDF, blocks, "FDF"),
                         "[FV.DXEFV]\nINF A/A.inf\n  INF P/M.inf\n\n[Rule.Common.PEIM]\n"
                         "  FILE PEIM = $(NAMED_GUID) {\n  }\n\n"
                         "[Rule.Common.DXE_DRIVER.BINARY]\n  FILE DRIVER = $(NAMED_GUID) {\n  }\n")

    def test_bad_markers_are_refused_by_line(self):
        cases = {  # what: (guide, message)
            "no block after it": ("a\n<!-- platform lines: DSC [Components] -->\n\ntext\n",
                                  "guide:2: expected an indented block"),
            "an unknown file": ("<!-- platform lines: INF [Defines] -->\n    x\n",
                                "guide:1: expected '<!-- platform lines: DSC|FDF"),
            "a section twice in the file": ("<!-- platform lines: DSC [Components] -->\n    x\n",
                                            "guide:1: the DSC holds [Components] 2 times"),
        }
        for what, (guide, message) in cases.items():
            with self.subTest(what):
                with self.assertRaises(ValueError) as raised:
                    platformlines.add(DSC + "[Components]\n", platformlines.read(guide, "guide"),
                                      "DSC")
                self.assertIn(message, str(raised.exception))


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Prints the emulated board's configurations as a Markdown table, from the facts alone: each
name, what it means and the setup rows' column that gives its resource locators. The board's
account of a boot says the same names and meanings from the same facts, and counts the
resources absent.

  board-configurations.py     from the repository's root, after a build; the generated facts are
                              taken from $BUILD_DIR/Facts, else build/Facts
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FACTS = os.path.join(os.environ.get("BUILD_DIR") or os.path.join(ROOT, "build"), "Facts")
sys.path.insert(0, FACTS)
try:
    from boardfacts import Board  # noqa: E402
except ImportError:
    sys.exit(f"board-configurations.py: no generated facts in {FACTS}: build first "
             "(cmake --preset default && cmake --build build)")


def main():
    # Nothing here depends on the setup rows' values, so adding a row leaves the table as it is;
    # how many resources each configuration leaves absent is in the board's account of a boot.
    print("| configuration | what it means | resource locators |")
    print("| --- | --- | --- |")
    for i, name in enumerate(Board.Configurations):
        column = Board.ConfigurationLocators[i]
        default = " (the default)" if i == 0 else ""
        print(f"| `{name}`{default} | {Board.ConfigurationMeanings[i]} | `Setup.Rows` column "
              f"`{column}` |")


if __name__ == "__main__":
    main()

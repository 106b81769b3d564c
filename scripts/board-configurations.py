#!/usr/bin/python3
"""Prints the emulated board's configurations as a Markdown table, from the facts alone: each
name, what it means, the setup rows' column that gives its resource locators, and how many of
those resources are absent there (the LAN's row, whose locator names a bridge, never is). The
board's account of a boot says the same from the same facts.

  board-configurations.py     from the repository's root, after a build; the generated facts are
                              taken from $BUILD_DIR/Facts, else build/Facts
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FACTS = os.path.join(os.environ.get("BUILD_DIR") or os.path.join(ROOT, "build"), "Facts")
sys.path.insert(0, FACTS)
try:
    from boardfacts import Board, Setup, Token  # noqa: E402
except ImportError:
    sys.exit(f"board-configurations.py: no generated facts in {FACTS}: build first "
             "(cmake --preset default && cmake --build build)")


def absent(column):
    return sum(1 for row in Setup.Rows if row.Token != Token.LanBridgeLocator
               and getattr(row, column) in (0, Token.AbsentMarker))


def main():
    print("| configuration | what it means | resource locators | resources absent |")
    print("| --- | --- | --- | --- |")
    for i, name in enumerate(Board.Configurations):
        column = Board.ConfigurationLocators[i]
        default = " (the default)" if i == 0 else ""
        print(f"| `{name}`{default} | {Board.ConfigurationMeanings[i]} | `Setup.Rows` column "
              f"`{column}` | {absent(column)} of {len(Setup.Rows) - 1} |")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Prints the emulated board's configurations as a Markdown table, from the facts alone: each
name, what it means, the setup rows' column that gives its resource locators, and how many of
those resources are absent there (the LAN's row, whose locator names a bridge, never is). The
board's account of a boot says the same from the same facts.

  board-configurations.py     (the generated facts on the import path: scripts/env.sh sets it)
"""
from boardfacts import Board, Setup, Token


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

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Prints the test presets of CMakePresets.json as a Markdown table: each preset, what it is for
and the labels it takes or leaves out. HACKING.md shows it.

  test-tiers.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def labels(preset, kind):
    return preset.get("filter", {}).get(kind, {}).get("label", "")


def main():
    with open(os.path.join(ROOT, "CMakePresets.json")) as f:
        presets = json.load(f)["testPresets"]
    print("| preset | what it runs | labels taken | labels left out |")
    print("| --- | --- | --- | --- |")
    for p in presets:
        take, leave = (labels(p, k) or "all" if k == "include" else labels(p, k) or "none"
                       for k in ("include", "exclude"))
        take, leave = (t.replace("|", "\\|") for t in (take, leave))
        print(f"| `{p['name']}` | {p.get('displayName', 'the ' + p['configurePreset'] + ' build')} "
              f"| `{take}` | `{leave}` |")


if __name__ == "__main__":
    main()

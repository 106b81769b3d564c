#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Boots a board image once and prints a readable account: what the board and the driver did, in
order, the firmware's own boot-manager and shell lines among them, and the boot time.

  bootaccount.py IMAGE [--config NAME] [--work DIR]
"""
import argparse
import os
import re
import sys
import textwrap

import boardboot
from boardfacts import Guid
from boardboot import board_check_input, write_board_check_input

BOARD_SERVICES_PROTOCOL = Guid.BoardServices
# Asked of the shell at the end: who carries the protocol, and which images are loaded.
SHELL_COMMANDS = (f"dh -p {BOARD_SERVICES_PROTOCOL}", "dh -p LoadedImage")

TOKEN_READ = re.compile(r"pcd: BoardServicesDxe read token (\d+) \((\d+)-bit\): (0x[0-9a-f]+)$")
ASKED = re.compile(r"lan: entry 4 asked for (\S+) register (0x[0-9a-f]+)$")
FIRMWARE_LINES = re.compile(r"^(BdsDxe: .*|UEFI Interactive Shell.*)$")
WIDTH = 100


def entries(boot):
    """(source, text) in the order the serial port showed them, up to the shell's prompt."""
    for line in boot.text.split("\n"):
        if boardboot.BOARD_PREFIX in line:
            yield "board", line[line.index(boardboot.BOARD_PREFIX) + len(boardboot.BOARD_PREFIX):]
        elif FIRMWARE_LINES.match(line.strip()):
            yield "firmware", line.strip()
        elif boardboot.SHELL_PROMPT in line:
            yield "firmware", boardboot.SHELL_PROMPT.strip()
            return


def condensed(items, saved):
    """Runs of the driver's token reads become one entry, and so does what the board printed
    for board-check (saved, where it was written)."""
    run = []
    requests = []
    for source, text in [*items, ("end", "")]:
        if source == "board" and text.startswith(("lspci: ", "tokens: ")):
            if text.startswith("tokens: ") and saved:
                yield "board", f"check: configuration space and token values for board-check: {saved}"
                saved = None
            continue
        asked = ASKED.match(text) if source == "board" else None
        if asked:
            requests.append(f"{asked[1]} {asked[2]}")
            continue
        if requests:
            yield "board", "lan: entry 4 asked for (register): " + ", ".join(requests)
            requests = []
        m = TOKEN_READ.match(text) if source == "board" else None
        if m:
            run.append(m)
            continue
        if len(run) > 2:
            reads = " ".join(f"{r[1]}={r[3]}" for r in run)
            yield "board", f"pcd: BoardServicesDxe read {len(run)} tokens (token=value): {reads}"
        else:
            yield from (("board", r[0]) for r in run)
        run = []
        if source != "end":
            yield source, text


def show(source, text):
    category, _, rest = text.partition(": ") if source == "board" else ("firmware", "", text)
    lines = textwrap.wrap(rest, WIDTH - 13, subsequent_indent="  ") or [""]
    for i, line in enumerate(lines):
        print(f"  {category if i == 0 else '':<10} {line}")


def shell_view(boot):
    if not boot.replies:
        return
    print("\nThe firmware's shell, asked afterwards:")
    handles = re.findall(r"^\s*([0-9A-F]+): ", boot.replies.get(SHELL_COMMANDS[0], ""), re.M)
    print(f"  {SHELL_COMMANDS[0]}: "
          f"{'handle ' + ', '.join(handles) if handles else 'no handle'} carries the protocol")
    ours = re.findall(r"^\s*([0-9A-F]+): .*LoadedImage\((Board\w+)\)",
                      boot.replies.get(SHELL_COMMANDS[1], ""), re.M)
    print(f"  {SHELL_COMMANDS[1]}: "
          + (", ".join(f"{name} (handle {h})" for h, name in ours) if ours else "none of ours"))


def application_account(text, seconds):
    """The account of a boot of the in-firmware test application (the demo): its report lines,
    picked out of the serial log text, in the order the driver's work happens."""
    def after(prefix):
        found = [line[len(prefix):] for line in text.split("\n") if line.startswith(prefix)]
        return found
    def first(prefix):
        found = after(prefix)
        return found[0] if found else ""
    lan = {n: next((m[1] for m in re.finditer(rf"^report: bridge [0-9a-f:.]+ LAN {n}: (.*)$", text,
                                              re.M)), "") for n in (0, 1)}
    items = [i.replace(", item ", "/").replace('"', "")
             for i in after("report: setup item hidden: form ")]
    checks = next((m[0] for m in re.finditer(r"^\d+ passed, \d+ failed$", text, re.M)), "")
    rows = [", ".join(items[i:i + 8]) for i in range(0, len(items), 8)]
    out = [
        f"  driver start     {first('@@ board firmware tests start (driver via ').removesuffix(')')}",
        f"  ACPI decode      firmware left: {first('report: ACPI decode as the firmware left it: ')}",
        f"                   turned off:    {first('report: ACPI decode turned off before load: ')}",
        f"                   after load:    {first('report: ACPI decode after load: ')}",
        f"  protocol         {first('report: board services protocol ')}",
        f"  LAN 0            {lan[0]}",
        f"  LAN 1            {lan[1]}",
        f"  setup hidden     {len(items)} requests on the first installation:"
        + "".join(f"\n                   {row}" for row in rows),
        f"  SMBIOS removed   {'; '.join(after('report: SMBIOS record removed: '))}",
        f"  checks           {checks}",
        f"  boot took        {seconds:.1f} s (QEMU start to exit, firmware included)",
    ]
    return "\n".join(out)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("image")
    p.add_argument("--config", help=f"board configuration, passed as {boardboot.CONFIG_ITEM}: "
                   + ", ".join(boardboot.CONFIGURATIONS))
    p.add_argument("--work", help="the boot's work folder (default: a temporary one)")
    args = p.parse_args(argv)
    if args.config is not None and args.config not in boardboot.CONFIGURATIONS:
        print(f"bootaccount.py: unknown board configuration {args.config!r}; the board has "
              f"{', '.join(boardboot.CONFIGURATIONS)}", file=sys.stderr)
        return 2
    resets = args.config == "uplink-gen2"
    boot = boardboot.boot(args.image, config=args.config, commands=() if resets else SHELL_COMMANDS,
                          until="exit" if resets else "shell", work=args.work)
    print(f"{args.image} on the emulated q35 board (QEMU without KVM), configuration "
          f"{args.config or '(none given: the board default)'}\n")
    # What the board printed for board-check, next to the image.
    dump, tokens = (os.path.join(os.path.dirname(os.path.abspath(args.image)), name)
                    for name in ("board.dump", "board.tokens"))
    board = boot.board_lines()
    saved = None
    if all(board_check_input(board)):
        write_board_check_input(board, dump, tokens)
        saved = f"{len(board_check_input(board)[0])} lines saved as {dump}, {tokens}"
    print("What happened, in order ([board] lines on COM1, and the firmware's own):")
    for source, text in condensed(entries(boot), saved):
        show(source, text)
    shell_view(boot)
    print()
    if boot.shell_seconds is not None:
        print(f"Boot time: {boot.shell_seconds:.1f} s from QEMU's start to the shell's banner, "
              f"{boot.prompt_seconds or 0:.1f} s to its prompt")
        return 0
    ended = "the board reset" if boot.status == 0 else f"QEMU status {boot.status}"
    print(f"No shell: {ended} after {boot.seconds:.1f} s")
    return 0 if resets and boot.status == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

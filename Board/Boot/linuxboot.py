# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
"""Boots a flash image of the board into Linux: Debian's kernel and the board's initramfs
(Board/Linux), loaded by the firmware's own loader once every DXE driver has run. The guest asks
for the token file of the same boot on the console; it is made from the board's own lines (as
the board tests make board.tokens) and sent, then the report board-check made before the flash
when the boot is the one after it. The guest then runs each of its programs once, prints each
result between markers and powers off.

  linuxboot.py BUILD_DIR [--config NAME] [--timeout S]   (./run.sh --linux)
"""
from __future__ import annotations

import argparse
import json
import os
import re
import sys
from dataclasses import dataclass, field

import boardboot
import launcher

GUEST_READY = "guest: ready for the token file"
END_OF_TOKENS = "guest: end of the token file"
END_OF_BEFORE = "guest: end of the report before the flash"
# The board's last line before the boot manager loads the kernel.
READY_TO_BOOT = "boot: ready-to-boot signalled (1)"
_RESULT = re.compile(r"^guest: begin (\S+)\n(.*?)^guest: end \1, status (\d+)$", re.S | re.M)


@dataclass
class LinuxBoot:
    boot: boardboot.Boot                   # the serial output, the status, the time to power-off
    tokens: str                            # the token file the guest was sent
    kernel_seconds: float | None           # QEMU start to ready-to-boot: the kernel loads next
    ready_seconds: float | None            # QEMU start to the guest's first line
    results: dict[str, tuple[int, str]] = field(default_factory=dict)  # program: status, output

    def board_lines(self) -> list[str]:
        return self.boot.board_lines()


def built_files(build_dir: str) -> tuple[str, str, str]:
    """The flash image, the kernel and the initramfs of a build."""
    return tuple(os.path.join(build_dir, *p) for p in (("board.fd",), ("Linux", "vmlinuz"),
                                                       ("Linux", "initramfs.cpio.gz")))


def boot(image: str, kernel: str, initramfs: str, work: str, config: str | None = None,
         timeout: float = 240, before: str | None = None) -> LinuxBoot:
    """before: a board-check --live --json report made before the flash; the guest then also
    runs board-check --after-flash on it (result "after-flash")."""
    plan = launcher.BootPlan(work=work, code=image, linux=(kernel, initramfs),
                             fw_cfg={} if config is None else {launcher.CONFIG_ITEM: config})
    marks: dict[str, float] = {}

    def noting(text: str) -> bool:
        if READY_TO_BOOT in text and "kernel" not in marks:
            marks["kernel"] = machine.elapsed()
        return GUEST_READY in text

    tokens = ""
    with launcher.launch(plan) as machine:
        try:
            if machine.wait_for(noting, timeout):
                marks["ready"] = machine.elapsed()
                lines = boardboot.Boot(machine.text(), None, 0, None, None).board_lines()
                tokens = "\n".join(boardboot.board_check_input(lines)[1]) + "\n"
                with open(os.path.join(work, "board.tokens"), "w") as f:
                    f.write(tokens)
                # One member a line: the guest's console takes lines of at most 4 KiB.
                report = json.dumps(json.loads(before), indent=1) + "\n" if before else ""
                machine.send(tokens + END_OF_TOKENS + "\n" + report + END_OF_BEFORE + "\n")
            machine.wait_for(noting, timeout)  # until QEMU ends: the guest powers off
        except OSError:  # the serial pipe
            pass
        status = machine.finish(timeout)
        text = machine.text()
        result = boardboot.Boot(text, status, machine.elapsed(), None, None)
    results = {m[1]: (int(m[3]), m[2]) for m in _RESULT.finditer(text)}
    return LinuxBoot(result, tokens, marks.get("kernel"), marks.get("ready"), results)


def main() -> int:
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("build_dir")
    p.add_argument("--config", default=os.environ.get("BOARD_CONFIG") or None)
    p.add_argument("--timeout", type=float, default=240)
    args = p.parse_args()
    if args.config is not None and args.config not in launcher.CONFIGURATIONS:
        print(f"linuxboot: unknown configuration '{args.config}': one of "
              f"{', '.join(launcher.CONFIGURATIONS)}", file=sys.stderr)
        return 2
    image, kernel, initramfs = built_files(args.build_dir)
    work = os.path.join(args.build_dir, "linux-boot")
    run = boot(image, kernel, initramfs, work, args.config, args.timeout)
    for name, (status, output) in run.results.items():
        print(f"== {name} in the guest (exit status {status}) ==\n{output}")
    times = [f"{what} at {t:.1f} s" for what, t in (("ready-to-boot", run.kernel_seconds),
                                                  ("guest", run.ready_seconds)) if t is not None]
    if run.ready_seconds is None:
        print(f"board: QEMU ended at {run.boot.seconds:.1f} s before Linux started (uplink-gen2 "
              f"resets the board at entry 4; serial output in {work})")
    elif run.boot.status is None:
        print(f"board: no power-off within {args.timeout:.0f} s (serial output in {work})")
    else:
        print(f"board: {', '.join(times)}, powered off at {run.boot.seconds:.1f} s")
    return 0 if run.boot.status is not None and len(run.results) == 2 else 1


if __name__ == "__main__":
    sys.exit(main())

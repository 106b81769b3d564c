#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Boots the emulated board's flash image (board.fd) with QEMU's gdbstub and starts gdb on the board
# services driver: its symbols loaded where the dispatcher put it, a breakpoint on the first line of
# entry 4 (the LAN query), hit during the boot. Quit gdb to let the boot go on to the shell.
#
#   scripts/debug-board.sh [--break FILE:LINE] [--config NAME] [--batch COMMAND...]
#
# --batch runs the gdb commands at the breakpoint (e.g. --batch bt "info args"), detaches and
# prints what gdb and the board said. BUILD_DIR names another build folder (default: build/).
# gdb runs in the boot's work folder (BUILD_DIR/debug-board), beside QEMU's socket.
set -euo pipefail
source "$(dirname "$0")/env.sh" "${BUILD_DIR:-}"
build_targets board-fd
exec python3 -B "$root/Board/Boot/debugboard.py" --build "$build" "$@"

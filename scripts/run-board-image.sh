#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Builds the emulated board's flash image (board.fd: the stock firmware with the board services
# driver and the board's platform driver in its DXE volume), boots it on the emulated q35 board
# and prints what happened: the dispatcher starting both drivers, what the driver did, in order,
# then the boot manager and the shell, and the boot time.
#
#   scripts/run-board-image.sh [BUILD_DIR]          (default: build/ beside this script)
#   BOARD_CONFIG=variant-clear scripts/run-board-image.sh
#
# BOARD_CONFIG picks the board's configuration at power-on, with no rebuild (QEMU's
# -fw_cfg name=opt/board/config), by one of the names in Facts/BoardFacts.json
# (Board.Configurations; Board/README.md lists them); bootaccount.py stops on any other name,
# before booting, with the list and status 2.
set -euo pipefail
source "$(dirname "$0")/env.sh" "$@"
build_targets board-fd
# The image rule prints the compressed stream's size and the space left when it runs.
grep -E 'board\.fd: ' <<<"$out" || echo "$build/board.fd is up to date"
echo

exec python3 -B "$root/Board/Boot/bootaccount.py" "$build/board.fd" --work "$build/board-image-boot" \
  ${BOARD_CONFIG:+--config "$BOARD_CONFIG"}

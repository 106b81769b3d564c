#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Builds board.fd, the kernel and the initramfs, boots the emulated board into Linux through the
# firmware's own loader, and prints what the guest saw as root: dmidecode's types 9 and 40 and
# board-check --live --read-device-memory --json with the boot's own token values; then the
# boot's times. The guest powers off by itself.
#
#   scripts/run-board-linux.sh [BUILD_DIR]          (default: build/ beside this script)
#   BOARD_CONFIG=variant-clear scripts/run-board-linux.sh        (./run.sh --linux too)
set -euo pipefail
source "$(dirname "$0")/env.sh" "$@"
build_targets board-fd board-linux
exec python3 -B "$root/Board/Boot/linuxboot.py" "$build" ${BOARD_CONFIG:+--config "$BOARD_CONFIG"}

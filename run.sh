#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Builds everything, then boots the emulated board's flash image (board.fd) and reports what the
# driver did during the normal boot; with --linux, boots it into Linux instead and prints what
# dmidecode and board-check saw in the guest. BOARD_CONFIG=variant-clear|uplink-gen2 picks another
# board. A failed build prints its errors once and stops here.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/configure.sh"
echo
if [ "${1:-}" = "--linux" ]; then
  exec bash "$root/scripts/run-board-linux.sh" "$root/build"
fi
exec bash "$root/scripts/run-board-image.sh" "$root/build"

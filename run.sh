#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Builds everything, then boots the emulated board's flash image (board.fd) and reports what the
# driver did during the normal boot; with --linux, boots it into Linux instead and prints what
# dmidecode and board-check saw in the guest. BOARD_CONFIG=NAME picks another of the board's
# configurations (Board/README.md lists them; an unknown name stops before the boot with the list).
# A failed build prints its errors once and stops here.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
if [ $# -gt 1 ] || { [ $# -eq 1 ] && [ "$1" != "--linux" ]; }; then
  [ "$1" != "--linux" ] && bad=$1 || bad=$2
  echo "run.sh: unexpected argument '$bad' (usage: ./run.sh [--linux]; BOARD_CONFIG=NAME picks" \
    "the board's configuration)" >&2
  exit 2
fi
"$root/scripts/configure.sh"
echo
if [ "${1:-}" = "--linux" ]; then
  exec bash "$root/scripts/run-board-linux.sh" "$root/build"
fi
exec bash "$root/scripts/run-board-image.sh" "$root/build"

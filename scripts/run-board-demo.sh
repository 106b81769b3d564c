#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Builds the driver and the in-firmware test application, boots them in OVMF
# on the emulated q35 board and prints what the driver did there.
#
#   scripts/run-board-demo.sh [BUILD_DIR]    (default: build/ beside this script)
set -euo pipefail
source "$(dirname "$0")/env.sh" "$@"
build_targets BoardServicesDxe BoardFirmwareTests

exec python3 -B "$root/Board/Boot/demo.py" "$build/Tests/Firmware/BoardFirmwareTests.efi" \
  "$build/board-demo"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Runs every test in parallel, one job per core: host tests, image checks, packer, fuzz replay and
# short sessions, the in-firmware tests and the board boots (the full preset); then, without
# arguments, the static analysis (the tidy preset) and the driver-only build (no board, no OVMF)
# and its tests in build-driver/. Arguments go to ctest for the full preset alone, e.g.
# ./test.sh -L unit. The long fuzzing sessions run
# with ctest --preset extended, EDK2's own build and checkers with ctest --test-dir build -L edk2.
# A failed build prints its errors once and stops here.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/configure.sh" >/dev/null
cd "$root"
ctest --preset full -j "$(nproc)" "$@"
if [ $# -eq 0 ]; then
  ctest --preset tidy
  "$root/scripts/configure.sh" --preset driver-only >/dev/null
  ctest --preset driver-only -j "$(nproc)"
fi

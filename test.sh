#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Runs every test in parallel, one job per core: host tests, image checks, packer, fuzz replay and
# short sessions, the in-firmware tests and the board boots (the full preset). Arguments go to
# ctest, e.g. ./test.sh -L unit. The long fuzzing sessions run with ctest --preset extended.
# A failed build prints its errors once and stops here.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/configure.sh" >/dev/null
cd "$root"
ctest --preset full -j "$(nproc)" "$@"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# One bounded fuzzing session: FUZZER from the CORPUS folders for SECONDS, new
# inputs into a scratch directory (never into a corpus), crashes kept there
# too. Fails on any finding.
#   session.sh FUZZER SCRATCH SECONDS CORPUS...
set -euo pipefail
fuzzer=$1 scratch=$2 seconds=$3
shift 3
rm -rf "$scratch"
mkdir -p "$scratch/new" "$scratch/artifacts"
exec "$fuzzer" -seed=1 -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$scratch/artifacts/" "$scratch/new" "$@"

#!/usr/bin/env bash
# One bounded fuzzing session: FUZZER from CORPUS (and any further corpus
# folders given after SECONDS) for SECONDS, new inputs into
# a scratch directory (never into the checked-in corpus), crashes kept there
# too. Fails on any finding.
set -euo pipefail
fuzzer=$1 corpus=$2 scratch=$3 seconds=$4
shift 4
rm -rf "$scratch"
mkdir -p "$scratch/new" "$scratch/artifacts"
exec "$fuzzer" -seed=1 -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$scratch/artifacts/" "$scratch/new" "$corpus" "$@"

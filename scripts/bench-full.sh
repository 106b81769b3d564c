#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Measures the full test preset's wall time on two cores (taskset -c 0,1, ctest -j2), the way the
# target of 90 s is stated, and prints it with the machine's load before and after (the figure
# is only worth as much as the load was low) and the slowest tests. A benchmark, not a test.
#
#   scripts/bench-full.sh [BUILD_DIR] [CTEST_ARG...]     (the log: BUILD_DIR/bench-full.log)
set -euo pipefail
source "$(dirname "$0")/env.sh" "${1:-}"
shift $(( $# > 0 ? 1 : 0 ))
build_targets all
log=$build/bench-full.log
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
start=$(date +%s.%N)
status=0
(cd "$root" && taskset -c 0,1 ctest --preset full --test-dir "$build" -j2 "$@") >"$log" 2>&1 ||
  status=$?
end=$(date +%s.%N)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
summary=$(grep -E 'tests passed' "$log" || echo "no summary: see $log")
awk -v s="$start" -v e="$end" -v lb="$load_before" -v la="$load_after" -v sum="$summary" 'BEGIN {
  printf "full preset: %.1f s wall on 2 cores (ctest -j2); %s\n", e - s, sum
  printf "load average (1, 5, 15 min): %s before, %s after\n", lb, la }'
echo "slowest tests:"
grep -E 'Test +#[0-9]+: ' "$log" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
  sort -rn | head -12 | awk '{ printf "  %6.1f s  %s\n", $1, $2 }'
exit "$status"

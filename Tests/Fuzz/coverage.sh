#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Replays the seeds the build makes (and the kept inputs) under source-based coverage and prints the
# driver's line and branch coverage per file. Reconfigures BUILD (default:
# build-fuzz) with FUZZ_COVERAGE=ON and back to OFF when done.
# Needs llvm-profdata and llvm-cov (Debian package llvm-14).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-fuzz}
out=$build/coverage
restore() { cmake -S "$root" -B "$build" -DFUZZ_COVERAGE=OFF >/dev/null; }
trap restore EXIT
(cd "$root" && cmake --preset fuzz-coverage -B "$build" >/dev/null)
cmake --build "$build" --target fuzz_driver fuzz_lan fuzz-seeds >/dev/null
rm -rf "$out" && mkdir -p "$out"
objects=()
for target in driver lan; do
  inputs=("$build/Tests/Fuzz/corpus/$target")
  [ -d "$here/regress/$target" ] && inputs+=("$here/regress/$target")
  LLVM_PROFILE_FILE="$out/$target.profraw" "$build/Tests/Fuzz/fuzz_$target" -runs=0 \
    "${inputs[@]}" >/dev/null 2>&1
  llvm-profdata merge -sparse "$out/$target.profraw" -o "$out/$target.profdata"
  echo "== corpus/$target"
  llvm-cov report "$build/Tests/Fuzz/fuzz_$target" -instr-profile="$out/$target.profdata" \
    -show-branch-summary "$root/Driver" "$root/Library"
done

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Fails, naming the files, when any C++ file of the tree differs from what the repository's
# .clang-format makes of it. Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
# BoardServicesPkg/ is left out: its C headers are written for EDK2 modules, in EDK2's layout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' ':!BoardServicesPkg/')
else
  mapfile -t files < <(find . \( -path ./build -o -path ./BoardServicesPkg \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
[ ${#files[@]} -gt 0 ] || { echo "no C++ files found under $root" >&2; exit 1; }
# One clang-format run for the whole tree; its complaints name file, line and column.
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  mapfile -t bad < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: (error|warning)' <<<"$report" | cut -d: -f1 | sort -u)
  echo "not formatted by .clang-format (${#bad[@]} of ${#files[@]} files):"
  printf '  %s\n' "${bad[@]}"
  [ ${#bad[@]} -gt 0 ] || echo "$report"
  exit 1
fi
echo "${#files[@]} C++ files formatted"

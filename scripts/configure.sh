#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Installs what is missing, then configures and builds everything into build/ (the default
# preset of CMakePresets.json: clang, Ninja, debug). Quiet when all goes well; a failed step
# prints its own output once, and the script stops with a non-zero status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
run() {
  local out
  if ! out=$("$@" 2>&1); then
    printf '%s\n' "$out" >&2
    echo "configure.sh: '$*' failed" >&2
    exit 1
  fi
  # The build's own summary lines (image report, board image sizes) are worth seeing.
  grep -v -e '^\[' -e '^-- ' <<<"$out" || true
}
run cmake --preset default >/dev/null # its settings; a failure still shows
run cmake --build --preset default

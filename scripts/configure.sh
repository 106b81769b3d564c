#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Installs what is missing, then configures and builds everything into build/ (the default
# preset of CMakePresets.json: clang, Ninja, debug), or what the preset --preset NAME names.
# Quiet when all goes well; a failed step prints its own output once, and the script stops with
# a non-zero status.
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
preset=default
case "${1-}" in
  "") ;;
  --preset)
    [ $# -eq 2 ] || { echo "configure.sh: --preset takes one name" >&2; exit 2; }
    preset=$2 ;;
  *) echo "configure.sh: unknown argument '$1' (usage: configure.sh [--preset NAME])" >&2; exit 2 ;;
esac
run cmake --preset "$preset" >/dev/null # its settings; a failure still shows
run cmake --build --preset "$preset"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# The one environment of the scripts and the benchmarks. Every script sources it:
#
#   source "$(dirname "$0")/env.sh" [BUILD_DIR]
#
# and gets root (the repository), build (BUILD_DIR, else $BUILD_DIR, else build/ in the
# repository), BUILD_DIR and PYTHONPATH exported (the generated facts, the board's launcher, the
# packer), a configured build (the first time: the missing packages, then cmake), and
# build_targets TARGET..., which builds them and on failure prints the build's output once and
# stops; $out holds the build's output. Run in front of a command, it builds everything that is
# out of date and runs the command in that environment, from where it was called:
#
#   scripts/env.sh python3 -B scripts/bench-boot.py build/board.fd
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  if [ $# -eq 0 ]; then
    echo "usage: scripts/env.sh COMMAND [ARG...]" >&2
    exit 2
  fi
  build=${BUILD_DIR:-$root/build}
else
  # A script takes at most a build folder; anything else is refused, never taken for one.
  if [ $# -gt 1 ] || [ "${1#-}" != "${1-}" ]; then
    [ "${1#-}" != "$1" ] && bad=$1 || bad=$2
    echo "$(basename "$0"): unexpected argument '$bad' (usage: $(basename "$0") [BUILD_DIR];" \
      "BOARD_CONFIG=NAME picks the board's configuration)" >&2
    exit 2
  fi
  build=${1:-${BUILD_DIR:-$root/build}}
fi
case $build in /*) ;; *) build=$PWD/$build ;; esac
export BUILD_DIR=$build
export PYTHONPATH=$build/Facts:$root/Board/Boot:$root/Tools/FfsPack${PYTHONPATH:+:$PYTHONPATH}

build_targets() {
  if ! out=$(cmake --build "$build" --target "$@" 2>&1); then
    printf '%s\n' "$out" >&2
    exit 1
  fi
}

if [ ! -f "$build/CMakeCache.txt" ]; then
  "$root/scripts/install-deps.sh"
  (cd "$root" && cmake --preset default -B "$build" >/dev/null)
fi

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  build_targets all
  exec "$@"
fi

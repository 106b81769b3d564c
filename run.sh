#!/usr/bin/env bash
# Builds everything, then boots the driver on the emulated board and reports what it did.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/configure.sh" | grep -v '^\[' || true
echo
bash "$root/scripts/run-board-demo.sh" "$root/build"

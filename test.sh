#!/usr/bin/env bash
# Runs every test: host tests, image checks, then the in-firmware tests.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/configure.sh" >/dev/null
cd "$root/build"
ctest --output-on-failure "$@"

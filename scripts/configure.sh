#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/ (the default
# preset of CMakePresets.json: clang, Ninja, debug).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default

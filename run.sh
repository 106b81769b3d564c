#!/usr/bin/env bash
# Builds the driver image and shows what was built.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/configure.sh" | grep -v '^\[' || true
"$root/build/Tools/pe-report" "$root/build/BoardServicesDxe.efi" --budget 2560

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Installs the Debian packages the build and the tests need, when missing: root is needed only
# then.
set -euo pipefail
packages=(clang lld clang-format clang-tidy cmake ninja-build libgtest-dev googletest libclang-rt-14-dev python3
          qemu-system-x86 ovmf uefitool-cli mtools pkg-config libpci-dev pci.ids pciutils gdb
          python3-jsonschema time linux-image-amd64 busybox-static dmidecode
          dpkg-dev lintian mandoc graphviz reuse python3-debian python3-yaml)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps.sh: missing Debian packages: ${missing[*]}; run as root to install them" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

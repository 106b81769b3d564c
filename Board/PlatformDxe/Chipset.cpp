// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Chipset.h"

#include "Kit/PortIo.h"

namespace {

constexpr UINT16 ConfigAddressPort = 0xCF8;
constexpr UINT16 ConfigDataPort = 0xCFC;
constexpr UINT32 PciExBarRegister = 0x60; // host bridge 0:0.0, 64 bits

UINT32 LegacyRead32(UINT32 Register) {
  Out32(ConfigAddressPort, 0x80000000u | (Register & 0xFC)); // bus 0, device 0, function 0
  return In32(ConfigDataPort);
}

} // namespace

UINT64 Q35EcamBase() {
  const UINT64 Bar = LegacyRead32(PciExBarRegister) |
                     static_cast<UINT64>(LegacyRead32(PciExBarRegister + 4)) << 32;
  if ((Bar & 1) == 0) {
    return 0;
  }
  // Bits 1-2 give the size: 256, 128 or 64 MiB, aligned to its size; the
  // base has bits up to 38.
  const UINT32 SizeCode = (Bar >> 1) & 3;
  const UINT32 AlignBits = SizeCode == 1 ? 27 : SizeCode == 2 ? 26 : 28;
  return Bar & ((1ULL << 39) - 1) & ~((1ULL << AlignBits) - 1);
}

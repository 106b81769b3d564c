// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "EcamConfig.h"

namespace {

volatile UINT8 *At(UINT64 Ecam, PciLocation L, UINT32 Register) {
  return reinterpret_cast<volatile UINT8 *>(
      Ecam + (static_cast<UINT64>(L.Bus) << 20 | static_cast<UINT64>(L.Device & 0x1F) << 15 |
              static_cast<UINT64>(L.Function & 7) << 12 | (Register & 0xFFF)));
}

} // namespace

UINT8 ConfigRead8(UINT64 Ecam, PciLocation L, UINT32 Register) { return *At(Ecam, L, Register); }

UINT16 ConfigRead16(UINT64 Ecam, PciLocation L, UINT32 Register) {
  return *reinterpret_cast<volatile UINT16 *>(At(Ecam, L, Register));
}

UINT32 ConfigRead32(UINT64 Ecam, PciLocation L, UINT32 Register) {
  return *reinterpret_cast<volatile UINT32 *>(At(Ecam, L, Register));
}

void ConfigWrite8(UINT64 Ecam, PciLocation L, UINT32 Register, UINT8 Value) {
  *At(Ecam, L, Register) = Value;
}

void ConfigWrite16(UINT64 Ecam, PciLocation L, UINT32 Register, UINT16 Value) {
  *reinterpret_cast<volatile UINT16 *>(At(Ecam, L, Register)) = Value;
}

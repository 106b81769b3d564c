// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Kit/LanAddressPlant.h"

#include <BoardFacts.h>

namespace {

// Whether Byte lies in the Size bytes of the register at Start: a guard byte
// there would overwrite the other part of the address.
bool InRegister(volatile UINT8 *Byte, volatile UINT8 *Start, UINTN Size) {
  return Byte >= Start && Byte < Start + Size;
}

} // namespace

UINT64 LanMemoryBase(UINT64 Ecam, PciLocation Function) {
  const UINT32 Low = ConfigRead32(Ecam, Function, Facts::Lan::Bar0Register);
  if ((Low & 1) != 0) {
    return 0; // I/O space: no memory to plant in
  }
  // The low four bits are flags, and type bits of 4 mark a 64-bit BAR: 0xFE00000C gives
  // 0xFE000000, with BAR1 as the upper half.
  UINT64 Base = Low & ~0xFull;
  if ((Low & 6) == 4) {
    Base |= static_cast<UINT64>(ConfigRead32(Ecam, Function, Facts::Lan::Bar1Register)) << 32;
  }
  return Base;
}

bool PlantLanAddress(UINT64 Ecam, PciLocation Function, UINT64 Base, const UINT8 *Mac,
                     LanPlantOptions Options) {
  const UINT16 Command = ConfigRead16(Ecam, Function, Facts::Lan::CommandRegister);
  ConfigWrite16(Ecam, Function, Facts::Lan::CommandRegister, Command | PciCommandMemory);
  auto *Low = reinterpret_cast<volatile UINT8 *>(Base + Facts::Lan::MacLowOffset);
  auto *High = reinterpret_cast<volatile UINT8 *>(Base + Facts::Lan::MacHighOffset);
  for (UINTN I = 0; I < 6; I++) {
    (I < 4 ? Low[I] : High[I - 4]) = Mac[I];
  }
  for (UINTN I = 0; Options.Guard != 0 && I < 8; I++) {
    if (I >= 4 && !InRegister(Low + I, High, 2)) {
      Low[I] = Options.Guard;
    }
    if (I >= 2 && !InRegister(High + I, Low, 4)) {
      High[I] = Options.Guard;
    }
  }
  bool Same = true;
  for (UINTN I = 0; I < 6; I++) {
    Same = Same && (I < 4 ? Low[I] : High[I - 4]) == Mac[I];
  }
  if (Options.RestoreCommand) {
    ConfigWrite16(Ecam, Function, Facts::Lan::CommandRegister, Command);
  }
  return Same;
}

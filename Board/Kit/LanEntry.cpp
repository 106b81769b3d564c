// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "LanEntry.h"

namespace {

bool GuardsOutside(const UINT8 *Buffer, UINTN Size, UINTN RecordAt) {
  bool Ok = true;
  for (UINTN I = 0; I < Size; I++) {
    // Unsigned subtraction tests both ends at once: with RecordAt 2, index 1 wraps to a huge value
    // and so counts as outside.
    Ok = Ok && (I - RecordAt < Facts::Lan::RecordSize || Buffer[I] == LanGuard);
  }
  return Ok;
}

} // namespace

EFI_STATUS CallLanEntry(BOARD_SERVICES_PROTOCOL *Services, LanBuffers &Buffers) {
  for (UINTN I = 0; I < sizeof(Buffers.First); I++) {
    Buffers.First[I] = LanGuard;
    Buffers.Second[I] = LanGuard;
  }
  return Services != nullptr ? Services->GetOnboardLanAddresses(Buffers.First, Buffers.Second)
                             : EFI_NOT_FOUND;
}

bool LanGuardsIntact(const LanBuffers &B) {
  return GuardsOutside(B.First, sizeof(B.First), B.Record0() - B.First) &&
         GuardsOutside(B.Second, sizeof(B.Second), B.Record1() - B.Second);
}

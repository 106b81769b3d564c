// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "SmbiosOracle.h"

#include <BoardFacts.h>

namespace Oracle {

CleanupPass ExpectedCleanupPass(EFI_STATUS LookUp, UINT8 VariantFlag,
                                const StructureAnswer (&Answers)[2]) {
  CleanupPass Out = {};
  if (EFI_ERROR(LookUp)) {
    return Out;
  }
  Out.ReadsFlag = true;
  if (VariantFlag == 0) {
    return Out; // located, never called
  }
  const UINT8 Types[2] = {Facts::Smbios::SystemSlots, Facts::Smbios::AdditionalInformation};
  for (UINTN I = 0; I < 2; I++) {
    Out.Reads[Out.ReadCount++] = {Types[I], Facts::Smbios::Instance};
    // A failed read, or one that hands nothing back, names no structure;
    // the other type is still read.
    if (!EFI_ERROR(Answers[I].Status) && Answers[I].Buffer) {
      Out.Deletes[Out.DeleteCount++] = Answers[I].Handle;
      Out.Freed[Out.FreeCount++] = I; // whatever the delete says
    }
  }
  return Out;
}

} // namespace Oracle

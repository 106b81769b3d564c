// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "SetupOracle.h"

namespace Oracle {

bool LocatorAbsent(UINT32 Value) { return Value == 0 || Value == Facts::Token::AbsentMarker; }

SetupPass ExpectedSetupPass(EFI_STATUS LookUp, const UINT32 (&Locators)[SetupRows],
                            UINT8 VariantFlag) {
  SetupPass Out = {};
  if (EFI_ERROR(LookUp)) {
    return Out; // no protocol: the pass ends before reading anything
  }
  for (UINTN Row = 0; Row < SetupRows; Row++) {
    Out.Reads[Out.ReadCount++] = {Facts::Setup::Rows[Row].Token,
                                  Facts::Token::ResourceLocatorWidth};
    if (LocatorAbsent(Locators[Row])) {
      Out.Requests[Out.RequestCount++] = {Facts::Setup::Form, Facts::Setup::Rows[Row].Item};
    }
  }
  Out.Reads[Out.ReadCount++] = {Facts::Token::BoardVariantFlag,
                                Facts::Token::BoardVariantFlagWidth};
  Out.Requests[Out.RequestCount++] =
      VariantFlag != 0 ? HideRequest{Facts::Setup::Form, Facts::Setup::VariantSetItem}
                       : HideRequest{Facts::Setup::PlatformForm, Facts::Setup::VariantClearItem};
  return Out;
}

bool SameForm(const char *Have, const char *Want) {
  UINTN I = 0;
  for (; Have[I] != 0 && Have[I] == Want[I]; I++) {
  }
  return Have[I] == Want[I];
}

} // namespace Oracle

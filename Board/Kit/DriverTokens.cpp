// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Kit/DriverTokens.h"

#include "Kit/ConfigTokenDatabase.h"
#include "Kit/LpcAcpi.h"

namespace {

// The facts give widths in bits and the database takes bytes: 32 becomes 4.
constexpr UINT8 Bytes(UINT8 Bits) { return Bits / 8; }

} // namespace

void SetDriverTokens(UINT64 Ecam, const DriverTokenValues &Values) {
  using namespace Facts::Token;
  ConfigTokenClearAll();
  // A shift of two functions at 4 KiB each turns an Ecam of 0xE0000000 into 0xDFFFE000.
  ConfigTokenSet(PcieConfigBase, Bytes(PcieConfigBaseWidth), LpcAcpiConfigBase(Ecam));
  for (UINTN Row = 0; Row < ResourceLocatorCount; Row++) {
    if (Facts::Setup::Rows[Row].Token != LanBridgeLocator) {
      ConfigTokenSet(Facts::Setup::Rows[Row].Token, Bytes(ResourceLocatorWidth),
                     Values.ResourceLocators[Row]);
    }
  }
  ConfigTokenSet(LanBridgeLocator, Bytes(LanBridgeLocatorWidth), Values.LanLocator);
  for (UINTN I = 0; I < 4; I++) {
    ConfigTokenSet(LanBusSets[I], Bytes(LanBusSetWidth), Values.BusSets[I]);
  }
  ConfigTokenSet(BoardVariantFlag, Bytes(BoardVariantFlagWidth), Values.VariantFlag);
}

bool IsDriverToken(UINTN Token) {
  using namespace Facts::Token;
  if (Token == PcieConfigBase || Token == LanBridgeLocator || Token == BoardVariantFlag) {
    return true;
  }
  for (UINT16 T : LanBusSets) {
    if (T == Token) {
      return true;
    }
  }
  for (const Facts::Setup::Row &R : Facts::Setup::Rows) {
    if (R.Token == Token) {
      return true;
    }
  }
  return false;
}

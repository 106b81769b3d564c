// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "HostConfigTokenDatabase.h"

#include "FaultHook.h"
#include "Runtime.h"

#include <algorithm>

namespace Host {
namespace {

UINT8 EFIAPI Get8(UINTN Token) { return static_cast<UINT8>(Runtime::Current().Pcd.Read(Token, 8)); }
UINT32 EFIAPI Get32(UINTN Token) {
  return static_cast<UINT32>(Runtime::Current().Pcd.Read(Token, 32));
}
UINT64 EFIAPI Get64(UINTN Token) { return Runtime::Current().Pcd.Read(Token, 64); }

} // namespace

HostConfigTokenDatabase::HostConfigTokenDatabase() {
  // The other members stay null: a call to one of them crashes at once.
  Table.Get8 = Get8;
  Table.Get32 = Get32;
  Table.Get64 = Get64;
}

UINT64 HostConfigTokenDatabase::Read(UINTN Token, UINT8 Width) {
  Log.push_back({Token, Width});
  if (Answer) {
    return Answer(Token, Width);
  }
  auto It = Tokens.find(Token);
  if (It == Tokens.end()) {
    Fault("PCD token %llu read (%u-bit) but never set", Token, Width);
    return 0;
  }
  if (It->second.Width != Width) {
    Fault("PCD token %llu is %u-bit but was read as %u-bit", Token, It->second.Width, Width);
  }
  return It->second.Value;
}

UINTN HostConfigTokenDatabase::ReadCount(UINTN Token) const {
  return std::count_if(Log.begin(), Log.end(),
                       [Token](const PcdRead &R) { return R.Token == Token; });
}

UINTN HostConfigTokenDatabase::ReadCount(UINTN Token, UINT8 Width) const {
  return std::count_if(Log.begin(), Log.end(), [Token, Width](const PcdRead &R) {
    return R.Token == Token && R.Width == Width;
  });
}

} // namespace Host

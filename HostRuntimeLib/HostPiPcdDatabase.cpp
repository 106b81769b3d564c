// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "HostPiPcdDatabase.h"

#include "FaultHook.h"
#include "Runtime.h"

namespace Host {
namespace {

HostPiPcdDatabase &Db() { return Runtime::Current().PiPcd; }
UINT8 EFIAPI Get8(const EFI_GUID *G, UINTN T) { return static_cast<UINT8>(Db().Read(G, T, 1)); }
UINT16 EFIAPI Get16(const EFI_GUID *G, UINTN T) { return static_cast<UINT16>(Db().Read(G, T, 2)); }
UINT32 EFIAPI Get32(const EFI_GUID *G, UINTN T) { return static_cast<UINT32>(Db().Read(G, T, 4)); }
UINT64 EFIAPI Get64(const EFI_GUID *G, UINTN T) { return Db().Read(G, T, 8); }
UINTN EFIAPI GetSize(const EFI_GUID *G, UINTN T) { return Db().SizeOf(G, T); }
EFI_STATUS EFIAPI GetNextToken(const EFI_GUID *G, UINTN *T) { return Db().Next(G, T); }

} // namespace

HostPiPcdDatabase::HostPiPcdDatabase() {
  // The other members stay null: a call to one of them crashes at once.
  Table.Get8 = Get8;
  Table.Get16 = Get16;
  Table.Get32 = Get32;
  Table.Get64 = Get64;
  Table.GetSize = GetSize;
  Table.GetNextToken = GetNextToken;
}

HostPiPcdDatabase::Key HostPiPcdDatabase::KeyOf(const EFI_GUID &Space, UINTN Token) {
  UINT64 Tail = 0;
  for (UINT8 B : Space.Data4) {
    Tail = Tail << 8 | B;
  }
  return {Space.Data1, Space.Data2, Space.Data3, Tail, Token};
}

VOID HostPiPcdDatabase::Set(const EFI_GUID &Space, UINTN Token, UINTN Size, UINT64 Value) {
  Tokens[KeyOf(Space, Token)] = {Size, Value};
}

UINT64 HostPiPcdDatabase::Read(const EFI_GUID *Space, UINTN Token, UINTN Size) {
  const auto It = Space != nullptr ? Tokens.find(KeyOf(*Space, Token)) : Tokens.end();
  if (It == Tokens.end()) {
    Fault("PI PCD token %llu read (%llu bytes) but the database lacks it",
          static_cast<unsigned long long>(Token), static_cast<unsigned long long>(Size));
    return 0;
  }
  if (It->second.Size != Size) {
    Fault("PI PCD token %llu is %llu bytes but was read as %llu",
          static_cast<unsigned long long>(Token), static_cast<unsigned long long>(It->second.Size),
          static_cast<unsigned long long>(Size));
  }
  return It->second.Value;
}

UINTN HostPiPcdDatabase::SizeOf(const EFI_GUID *Space, UINTN Token) {
  const auto It = Space != nullptr ? Tokens.find(KeyOf(*Space, Token)) : Tokens.end();
  if (It == Tokens.end()) {
    Fault("PI PCD token %llu's size asked but the database lacks it",
          static_cast<unsigned long long>(Token));
    return 0;
  }
  return It->second.Size;
}

EFI_STATUS HostPiPcdDatabase::Next(const EFI_GUID *Space, UINTN *Token) {
  if (Space == nullptr || Token == nullptr) {
    return EFI_NOT_FOUND; // the default space holds none of ours
  }
  const Key First = KeyOf(*Space, 0);
  const auto Begin = Tokens.lower_bound(First);
  const auto InSpace = [&](const auto It) {
    return It != Tokens.end() && std::get<0>(It->first) == std::get<0>(First) &&
           std::get<1>(It->first) == std::get<1>(First) &&
           std::get<2>(It->first) == std::get<2>(First) &&
           std::get<3>(It->first) == std::get<3>(First);
  };
  if (!InSpace(Begin)) {
    return EFI_NOT_FOUND; // a space the database lacks
  }
  const auto After = Tokens.upper_bound(KeyOf(*Space, *Token));
  *Token = InSpace(After) ? std::get<4>(After->first) : 0; // 0 after the last
  return EFI_SUCCESS;
}

} // namespace Host

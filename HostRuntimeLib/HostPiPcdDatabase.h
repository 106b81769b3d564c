// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The platform's database behind PI's PCD protocol: tokens by token space and
// number, each of one size. Like a DEBUG build's database, a read or a size
// asked of a token it lacks is a fault; GetNextToken enumerates a space
// without one. Not installed by itself: a test installs Protocol() when the
// platform it stands for has one.
// Its firmware twin, on the emulated board: Board/Kit/BoardTokenSpace.
#pragma once
#include <Protocol/PiPcd.h>

#include <map>
#include <tuple>

namespace Host {

class HostPiPcdDatabase {
public:
  HostPiPcdDatabase();
  HostPiPcdDatabase(const HostPiPcdDatabase &) = delete;
  HostPiPcdDatabase &operator=(const HostPiPcdDatabase &) = delete;

  // Size in bytes: 1, 2, 4 or 8.
  VOID Set(const EFI_GUID &Space, UINTN Token, UINTN Size, UINT64 Value);
  EFI_PCD_PROTOCOL *Protocol() { return &Table; }

  UINT64 Read(const EFI_GUID *Space, UINTN Token, UINTN Size);
  UINTN SizeOf(const EFI_GUID *Space, UINTN Token);
  EFI_STATUS Next(const EFI_GUID *Space, UINTN *Token);

private:
  using Key = std::tuple<UINT32, UINT16, UINT16, UINT64, UINTN>; // the space's GUID, the number
  static Key KeyOf(const EFI_GUID &Space, UINTN Token);
  struct Entry {
    UINTN Size;
    UINT64 Value;
  };
  std::map<Key, Entry> Tokens;
  EFI_PCD_PROTOCOL Table{};
};

} // namespace Host

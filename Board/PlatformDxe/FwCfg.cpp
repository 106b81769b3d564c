// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "FwCfg.h"

#include "Kit/PortIo.h"

namespace {

// A 16-bit selector port and an 8-bit data port that steps through the
// selected item; multi-byte fields of the directory are big-endian.
constexpr UINT16 SelectorPort = 0x510;
constexpr UINT16 DataPort = 0x511;
constexpr UINT16 SignatureItem = 0x0000;
constexpr UINT16 DirectoryItem = 0x0019;
constexpr UINTN NameLength = 56;

void Select(UINT16 Item) { Out16(SelectorPort, Item); }

UINT32 ReadBig(UINTN Bytes) {
  UINT32 Value = 0;
  for (UINTN I = 0; I < Bytes; I++) {
    Value = Value << 8 | In8(DataPort);
  }
  return Value;
}

bool DevicePresent() {
  Select(SignatureItem);
  const char Expected[] = "QEMU";
  for (UINTN I = 0; I < 4; I++) {
    if (In8(DataPort) != static_cast<UINT8>(Expected[I])) {
      return false;
    }
  }
  return true;
}

} // namespace

bool FwCfgReadItem(const char *Name, char *Buffer, UINTN Capacity) {
  if (Capacity == 0 || !DevicePresent()) {
    return false;
  }
  Select(DirectoryItem);
  const UINT32 Count = ReadBig(4);
  for (UINT32 Entry = 0; Entry < Count; Entry++) {
    const UINT32 Size = ReadBig(4);
    const UINT16 Item = static_cast<UINT16>(ReadBig(2));
    (void)ReadBig(2); // reserved
    bool Same = true;
    bool Ended = false; // the name is zero-padded to its field
    // Reads all 56 bytes even after a mismatch, so that the port stands at the next entry. Ended
    // keeps Name from being read past its terminator.
    for (UINTN I = 0; I < NameLength; I++) {
      const char C = static_cast<char>(In8(DataPort));
      const char Want = Ended ? 0 : Name[I];
      Same = Same && C == Want;
      Ended = Ended || Name[I] == 0;
    }
    if (Same) {
      Select(Item);
      UINTN Length = 0;
      // One byte stays free for the terminator: a Capacity of 8 takes at most 7 characters.
      for (; Length < Size && Length + 1 < Capacity; Length++) {
        Buffer[Length] = static_cast<char>(In8(DataPort));
      }
      Buffer[Length] = 0;
      return true;
    }
  }
  return false;
}

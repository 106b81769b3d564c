// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "ModuleName.h"

namespace {

// PE32+ fields, by their offsets in the file format.
constexpr UINTN NewHeaderOffset = 0x3C; // in the MS-DOS header
constexpr UINTN OptionalHeader = 24;    // from the PE signature
constexpr UINTN DirectoryCount = 108;   // in the optional header
constexpr UINTN Directories = 112;      // each an RVA and a size
constexpr UINTN DebugDirectory = 6;     // its index among them
constexpr UINTN DebugEntrySize = 28;    // an entry: type at 12, size at 16, RVA at 20
constexpr UINT32 CodeViewType = 2;
constexpr UINT32 Rsds = 0x53445352; // "RSDS": GUID and age, then the path
constexpr UINT32 Nb10 = 0x3031424E; // "NB10": offset, time and age, then the path

UINT32 Read32(const UINT8 *At) {
  return At[0] | At[1] << 8 | At[2] << 16 | static_cast<UINT32>(At[3]) << 24;
}

UINT16 Read16(const UINT8 *At) { return static_cast<UINT16>(At[0] | At[1] << 8); }

// The record's path: where it starts, or null for a form we do not know.
const UINT8 *RecordPath(const UINT8 *Record, UINT32 Size) {
  const UINT32 Skip = Size >= 4 && Read32(Record) == Rsds   ? 24
                      : Size >= 4 && Read32(Record) == Nb10 ? 16
                                                            : 0;
  return Skip != 0 && Size > Skip ? Record + Skip : nullptr;
}

} // namespace

bool ReadModuleName(const UINT8 *Base, UINTN Size, ModuleName *Out) {
  if (Size < NewHeaderOffset + 4) {
    return false;
  }
  const UINTN Pe = Read32(Base + NewHeaderOffset);
  const UINTN Opt = Pe + OptionalHeader;
  const UINTN Slot = Opt + Directories + 8 * DebugDirectory;
  if (Slot + 8 > Size || Read32(Base + Pe) != 0x00004550 || Read16(Base + Opt) != 0x20B ||
      Read32(Base + Opt + DirectoryCount) <= DebugDirectory) {
    return false;
  }
  const UINTN Table = Read32(Base + Slot);
  const UINTN TableSize = Read32(Base + Slot + 4);
  for (UINTN Entry = Table;
       Entry + DebugEntrySize <= Table + TableSize && Entry + DebugEntrySize <= Size;
       Entry += DebugEntrySize) {
    const UINT32 RecordSize = Read32(Base + Entry + 16);
    const UINTN Record = Read32(Base + Entry + 20);
    if (Read32(Base + Entry + 12) != CodeViewType || Record + RecordSize > Size) {
      continue;
    }
    const UINT8 *Path = RecordPath(Base + Record, RecordSize);
    if (Path == nullptr) {
      return false;
    }
    const UINT8 *End = Base + Record + RecordSize;
    UINTN Length = 0;
    UINTN Last = 0; // where the last component starts
    for (; Path + Length < End && Path[Length] != 0 && Length + 1 < sizeof(Out->Path); Length++) {
      Out->Path[Length] = static_cast<char>(Path[Length]);
      if (Path[Length] == '/' || Path[Length] == '\\') {
        Last = Length + 1;
      }
    }
    Out->Path[Length] = 0;
    UINTN Dot = Length;
    for (UINTN I = Last; I < Length; I++) {
      Dot = Out->Path[I] == '.' ? I : Dot;
    }
    UINTN N = 0;
    for (UINTN I = Last; I < Dot && N + 5 < sizeof(Out->Name); I++) {
      Out->Name[N++] = Out->Path[I];
    }
    const char Extension[] = ".efi";
    for (const char C : Extension) {
      Out->Name[N++] = C;
    }
    return true;
  }
  return false;
}

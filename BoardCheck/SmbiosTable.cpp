// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The SMBIOS entry point and table read from sysfs: see SmbiosTable.h.
#include "SmbiosTable.h"

#include "BadInput.h"
#include "InputFile.h"
#include "JsonText.h"
#include "SysfsFiles.h"
#include "TextFormat.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace BoardCheck {
namespace {

constexpr UINT8 EndOfTable = 127;
constexpr size_t EntryPointLimit = 64;

UINT32 Le(const std::vector<UINT8> &B, size_t At, int Bytes) {
  UINT32 Value = 0;
  for (int I = Bytes - 1; I >= 0; I--) {
    Value = Value << 8 | B[At + static_cast<size_t>(I)];
  }
  return Value;
}

bool SumsToZero(const std::vector<UINT8> &B, size_t At, size_t Length) {
  UINT8 Sum = 0;
  for (size_t I = 0; I < Length; I++) {
    Sum = static_cast<UINT8>(Sum + B[At + I]);
  }
  return Sum == 0;
}

struct EntryPoint {
  std::string Version;
  UINT32 Length;               // 2.x: the table's length exactly; 3.x: its maximum
  std::optional<UINT32> Count; // 2.x only
};

// The version as the kernel reads it: the few 2.x tables that give a minor
// version past the SMBIOS standard's own (2.31, 2.33, 2.51) are 2.3 and 2.6.
std::string Version2(UINT8 Major, UINT8 Minor) {
  if (Major == 2 && (Minor == 0x1F || Minor == 0x21)) {
    Minor = 3;
  } else if (Major == 2 && Minor == 0x33) {
    Minor = 6;
  }
  return TextFormat("%u.%u", Major, Minor);
}

// The legacy 15-byte entry point: `_DMI_`, checksum, length, address,
// count, then the BCD revision.
constexpr size_t LegacyLength = 15;

// Within a 30-byte `_SM_` entry point (as the kernel shows one whose length
// byte says 30) the intermediate part lacks its last byte, the revision:
// its checksum cannot be checked there, nor by the kernel, which checks the
// outer one only.
EntryPoint ParseLegacy(const std::string &Path, const std::vector<UINT8> &B, size_t At) {
  if (At + LegacyLength <= B.size() && !SumsToZero(B, At, LegacyLength)) {
    Reject(Path, 0,
           TextFormat("the `_DMI_` entry point's checksum (offset 0x%zx) does not sum "
                      "to zero",
                      At));
  }
  if (Le(B, At + 12, 2) == 0) {
    Reject(Path, 0, "the entry point counts no structure: expected a table of at least one");
  }
  return {TextFormat("%u.%u", B[At + 14] >> 4, B[At + 14] & 0xF), Le(B, At + 6, 2),
          Le(B, At + 12, 2)};
}

EntryPoint ParseEntryPoint(const std::string &Path, const std::vector<UINT8> &B) {
  auto Starts = [&](const char *Anchor) {
    return B.size() >= std::strlen(Anchor) &&
           std::memcmp(B.data(), Anchor, std::strlen(Anchor)) == 0;
  };
  if (Starts("_SM3_")) {
    if (B.size() < 0x18 || B[6] < 0x18 || B[6] > B.size()) {
      Reject(Path, 0,
             TextFormat("expected a 64-bit entry point of at least 24 bytes, found %zu "
                        "bytes with length byte %u",
                        B.size(), B.size() > 6 ? B[6] : 0));
    }
    if (!SumsToZero(B, 0, B[6])) {
      Reject(Path, 0, "the entry point's checksum does not sum to zero");
    }
    return {TextFormat("%u.%u", B[7], B[8]), Le(B, 0x0C, 4), std::nullopt};
  }
  if (Starts("_SM_")) {
    // 31 bytes by the SMBIOS standard; 30 and 32 as some firmware writes it,
    // which the kernel accepts too.
    if (B.size() < 0x1E || B[5] < 0x1E || B[5] > 0x20 || B[5] > B.size()) {
      Reject(Path, 0,
             TextFormat("expected a 32-bit entry point of 30 to 32 bytes, found %zu bytes "
                        "with length byte %u",
                        B.size(), B.size() > 5 ? B[5] : 0));
    }
    if (!SumsToZero(B, 0, B[5])) {
      Reject(Path, 0, "the entry point's checksum does not sum to zero");
    }
    if (std::memcmp(B.data() + 0x10, "_DMI_", 5) != 0) {
      Reject(Path, 0, "expected the intermediate anchor `_DMI_` at offset 0x10");
    }
    EntryPoint Entry = ParseLegacy(Path, B, 0x10);
    Entry.Version = Version2(B[6], B[7]);
    return Entry;
  }
  if (Starts("_DMI_")) {
    if (B.size() < LegacyLength) {
      Reject(Path, 0, TextFormat("expected a legacy entry point of 15 bytes, found %zu", B.size()));
    }
    return ParseLegacy(Path, B, 0);
  }
  Reject(Path, 0,
         "expected an SMBIOS entry point (`_SM3_`, `_SM_` or `_DMI_`), found `" +
             Excerpt(std::string(B.begin(), B.end())) + "`");
}

} // namespace

std::string HexBytes(const std::vector<UINT8> &Bytes) {
  std::string Text;
  for (UINT8 Byte : Bytes) {
    Text += TextFormat("%02x", Byte);
  }
  return Text;
}

std::string SmbiosContentKey(const SmbiosStructure &S) {
  std::vector<UINT8> Unhandled = S.Formatted;
  if (Unhandled.size() >= 4) {
    Unhandled[2] = Unhandled[3] = 0;
  }
  std::string Key = HexBytes(Unhandled);
  for (const std::string &Text : S.Strings) {
    Key += " " + std::to_string(Text.size()) + ":" + Text; // the bytes themselves: exact
  }
  return Key;
}

std::optional<SmbiosTable> ReadSmbiosTable(const std::vector<UINT8> &Types) {
  const std::string EntryPath = SysfsPath("firmware/dmi/tables/smbios_entry_point");
  const std::string TablePath = SysfsPath("firmware/dmi/tables/DMI");
  const auto EntryBytes = ReadSysfsFile(EntryPath, EntryPointLimit, "an SMBIOS entry point");
  if (!EntryBytes) {
    return std::nullopt;
  }
  const auto TableBytes = ReadSysfsFile(TablePath, SmbiosTableLimit, "the SMBIOS table");
  if (!TableBytes) {
    Reject(TablePath, 0, "missing, though the entry point is there");
  }
  return ParseSmbiosTable(EntryPath, *EntryBytes, TablePath, *TableBytes, Types);
}

SmbiosTable ParseSmbiosTable(const std::string &EntryPath, const std::vector<UINT8> &EntryBytes,
                             const std::string &TablePath, const std::vector<UINT8> &TableBytes,
                             const std::vector<UINT8> &Types) {
  const EntryPoint Entry = ParseEntryPoint(EntryPath, EntryBytes);
  if (Entry.Length > SmbiosTableLimit) {
    Reject(EntryPath, 0,
           TextFormat("a table length of %u bytes: more than the %zu this tool reads", Entry.Length,
                      SmbiosTableLimit));
  }
  if (TableBytes.empty()) {
    Reject(TablePath, 0, "empty: expected the structures the entry point gives");
  }
  // The kernel shows a 2.x table at the length its entry point gives, and a
  // 3.x table up to that maximum.
  const size_t Size = TableBytes.size();
  if (Size > Entry.Length || (Entry.Count && Size < Entry.Length)) {
    Reject(TablePath, 0,
           TextFormat("%zu bytes: %s than the %u the entry point gives", Size,
                      Size > Entry.Length ? "longer" : "shorter", Entry.Length));
  }
  const std::vector<UINT8> &B = TableBytes;
  SmbiosTable Table{Entry.Version, Entry.Length, {}};
  std::map<UINT8, UINT16> Seen;
  std::map<UINT16, size_t> Handles; // the offset of the structure that has it
  size_t At = 0;
  // A 2.x table is read for as many structures as its entry point counts,
  // past an end-of-table structure too (some firmware puts structures
  // there); a 3.x table ends at its end-of-table structure.
  for (UINT32 Index = 0; !Entry.Count || Index < *Entry.Count; Index++) {
    if (At == B.size()) {
      if (Entry.Count) {
        Reject(TablePath, 0,
               TextFormat("the table ends after %u structures; the entry point counts %u", Index,
                          *Entry.Count));
      }
      Reject(TablePath, 0,
             TextFormat("the table ends after %u structures, before its end-of-table structure "
                        "(type 127)",
                        Index));
    }
    auto Fail = [&](const std::string &What) {
      Reject(TablePath, 0, TextFormat("offset 0x%zx (structure %u): ", At, Index + 1) + What);
    };
    if (At + 4 > B.size()) {
      Fail(TextFormat("expected a 4-byte structure header, found %zu bytes to the end",
                      B.size() - At));
    }
    const UINT8 Length = B[At + 1];
    if (Length < 4) {
      Fail(TextFormat("formatted area of %u bytes: expected at least the 4 of its header", Length));
    }
    if (At + Length > B.size()) {
      Fail(TextFormat("formatted area of %u bytes runs past the table's end", Length));
    }
    SmbiosStructure S;
    S.Type = B[At];
    S.Handle = static_cast<UINT16>(Le(B, At + 2, 2));
    if (const auto [First, New] = Handles.emplace(S.Handle, At); !New) {
      Fail(TextFormat("handle 0x%04X is given a second time (first at offset 0x%zx)", S.Handle,
                      First->second));
    }
    S.Formatted.assign(B.begin() + static_cast<long>(At),
                       B.begin() + static_cast<long>(At + Length));
    // The string set: strings each ended by a zero, then one more zero (two
    // zeros when there is none).
    size_t Next = At + Length;
    for (;;) {
      const auto End = std::find(B.begin() + static_cast<long>(Next), B.end(), 0);
      if (End == B.end()) {
        Fail(
            TextFormat("type %u: the string set has no terminator before the table's end", S.Type));
      }
      const size_t Zero = static_cast<size_t>(End - B.begin());
      if (Zero == Next) {
        Next = Zero + 1;
        if (S.Strings.empty()) { // no strings: the second of the two zeros
          if (Next >= B.size() || B[Next] != 0) {
            Fail(TextFormat("type %u: expected two zeros after a formatted area without strings",
                            S.Type));
          }
          Next++;
        }
        break;
      }
      S.Strings.emplace_back(B.begin() + static_cast<long>(Next), End);
      Next = Zero + 1;
    }
    const UINT8 Type = S.Type;
    if (Seen[Type] == 0xFFFF) {
      Fail(TextFormat("type %u: a 65,536th structure of one type, more than 16-bit handles "
                      "tell apart",
                      Type));
    }
    S.Instance = ++Seen[Type];
    if (std::find(Types.begin(), Types.end(), Type) != Types.end()) {
      Table.Structures.push_back(std::move(S));
    }
    At = Next;
    if (Type == EndOfTable && !Entry.Count) {
      break;
    }
  }
  if (Entry.Count && At != B.size()) {
    Reject(TablePath, 0,
           TextFormat("%zu bytes after the %u structures the entry point counts", B.size() - At,
                      *Entry.Count));
  }
  return Table;
}

} // namespace BoardCheck

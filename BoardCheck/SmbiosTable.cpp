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
#include <unistd.h>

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
// its checksum cannot be checked there (the kernel checked it in the
// firmware's memory).
EntryPoint ParseLegacy(const std::string &Path, const std::vector<UINT8> &B, size_t At) {
  if (At + LegacyLength <= B.size() && !SumsToZero(B, At, LegacyLength)) {
    Reject(Path, 0,
           TextFormat("the `_DMI_` entry point's checksum (offset 0x%zx) does not sum "
                      "to zero",
                      At));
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

// Slack: the rest of the table all zeros or all 0xFF, as firmware pads it
// after its last structure.
bool Slack(const std::vector<UINT8> &B, size_t At, size_t End) {
  return At < End && (B[At] == 0x00 || B[At] == 0xFF) &&
         std::all_of(B.begin() + static_cast<long>(At), B.begin() + static_cast<long>(End),
                     [&](UINT8 Byte) { return Byte == B[At]; });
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
    // Only a table the entry point announces can be read: one alone is not the kernel's.
    if (const auto Table = OpenSysfsFile(TablePath, "the SMBIOS table")) {
      close(Table->Fd);
      Reject(EntryPath, 0, "missing, though the table is there");
    }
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
  if (TableBytes.empty()) {
    Reject(TablePath, 0, "empty: expected the structures the entry point gives");
  }
  const std::vector<UINT8> &B = TableBytes;
  SmbiosTable Table{Entry.Version, Entry.Length, {}, {}};
  auto Note = [&](const std::string &Text) { Table.Irregularities.push_back(Text); };
  // Read as dmidecode reads it: no further than the length the entry point
  // announces (a 3.x table's maximum). The kernel shows what it decoded,
  // which may be less.
  const size_t End = std::min<size_t>(B.size(), Entry.Length);
  if (B.size() > Entry.Length) {
    Note(TextFormat("the table holds %zu bytes, more than the %u its entry point announces: the "
                    "%zu past them are not read",
                    B.size(), Entry.Length, B.size() - Entry.Length));
  } else if (Entry.Count > 0u && B.size() < Entry.Length) {
    Note(TextFormat("the entry point announces %u bytes of table, only %zu are there", Entry.Length,
                    B.size()));
  }
  // A 2.x entry point that counts no structure is read as the kernel and
  // dmidecode read it: as if it gave no count.
  const std::optional<UINT32> Count = Entry.Count == 0u ? std::nullopt : Entry.Count;
  if (Entry.Count == 0u) {
    Note("the entry point counts no structure: read up to the end-of-table structure (type 127)");
  }
  std::map<UINT8, UINT16> Seen;
  std::map<UINT16, size_t> Handles; // the offset of the structure that has it
  size_t At = 0;
  UINT32 Index = 0;
  bool Ended = false; // at a 3.x table's end-of-table structure
  // Up to the count (2.x, read past an end-of-table structure as the kernel
  // and dmidecode read it: some firmware puts structures there), the
  // end-of-table structure (3.x), the end, or a header too short to go on.
  while ((!Count || Index < *Count) && End - At >= 4 && !Slack(B, At, End)) {
    auto Fail = [&](const std::string &What) {
      Reject(TablePath, 0, TextFormat("offset 0x%zx (structure %u): ", At, Index + 1) + What);
    };
    const UINT8 Length = B[At + 1];
    if (Length < 4) { // where dmidecode stops: "DMI table is broken!"
      Fail(TextFormat("formatted area of %u bytes: expected at least the 4 of its header", Length));
    }
    if (At + Length > End) {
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
    const auto Stop = B.begin() + static_cast<long>(End);
    size_t Next = At + Length;
    for (;;) {
      const auto Zero = std::find(B.begin() + static_cast<long>(Next), Stop, 0);
      if (Zero == Stop) {
        Fail(
            TextFormat("type %u: the string set has no terminator before the table's end", S.Type));
      }
      const size_t ZeroAt = static_cast<size_t>(Zero - B.begin());
      if (ZeroAt == Next) {
        Next = ZeroAt + 1;
        if (S.Strings.empty()) { // no strings: the second of the two zeros
          if (Next >= End) {
            Fail(TextFormat("type %u: the string set has no terminator before the table's end",
                            S.Type));
          }
          if (B[Next] != 0) {
            Fail(TextFormat("type %u: expected two zeros after a formatted area without strings",
                            S.Type));
          }
          Next++;
        }
        break;
      }
      S.Strings.emplace_back(B.begin() + static_cast<long>(Next), Zero);
      Next = ZeroAt + 1;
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
    Index++;
    if (Type == EndOfTable && !Count) {
      Ended = true;
      break;
    }
  }
  if (Count && Index < *Count) {
    Note(TextFormat("the entry point counts %u structures, only %u are there", *Count, Index));
  }
  if (!Count && !Ended) {
    Note(TextFormat("no end-of-table structure (type 127): %u structures read, to offset 0x%zx",
                    Index, At));
  }
  if (At < End) {
    const size_t Rest = End - At;
    std::string What = Slack(B, At, End) ? TextFormat("all 0x%02X", B[At])
                       : Rest < 4        ? std::string("too few for a structure's 4-byte header")
                       : Ended ? std::string("after the end-of-table structure (type 127)")
                               : TextFormat("after the %u structures the entry point "
                                            "counts",
                                            Index);
    Note(TextFormat("%zu byte%s after the last structure, at offset 0x%zx, %s: not read", Rest,
                    Rest == 1 ? "" : "s", At, What.c_str()));
  }
  return Table;
}

} // namespace BoardCheck

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The SMBIOS table as the operating system shows it: the entry point and the
// structure table from sysfs, read as dmidecode reads them. Entry points:
// 64-bit `_SM3_`; 32-bit `_SM_` of 30 to 32 bytes; `_DMI_` alone, each
// checked strictly. The kernel shows only what it decoded, while the entry
// point keeps the firmware's own length and count: so the structures are read
// up to the count (2.x, past an end-of-table structure too), the end-of-table
// structure (3.x), the end of the data within the announced length, slack
// (the rest all zeros or all 0xFF) or a header too short to go on, and what
// disagrees with the entry point is noted, not refused. What dmidecode
// stops on is refused: a formatted area under 4 bytes, a structure cut by
// the table's end. Handles are distinct. Only the structure types the driver
// deletes are kept.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <optional>
#include <string>
#include <vector>

namespace BoardCheck {

// A table larger than this is not one this tool reads (a real one is a few KiB).
constexpr size_t SmbiosTableLimit = 1u << 20;

struct SmbiosStructure {
  UINT8 Type = 0;
  UINT16 Handle = 0;
  UINT16 Instance = 0;          // 1 for the first structure of its type in the table
  std::vector<UINT8> Formatted; // the formatted area, header included
  std::vector<std::string> Strings;
};

struct SmbiosTable {
  std::string Version; // "3.3", from the entry point
  UINT32 Length = 0;   // the table length (2.x) or maximum size (3.x) the entry point gives
  std::vector<SmbiosStructure> Structures; // of the types asked for, in table order
  // Where the table is not what its entry point announces, or goes on after
  // its last structure: one sentence each, naming what was announced and
  // what was found. Read all the same, as dmidecode reads it.
  std::vector<std::string> Irregularities;
};

// From SysfsRoot's firmware/dmi/tables; nullopt when the system shows no
// SMBIOS table there. Throws BadInput naming the file and the byte offset of
// the first thing that cannot be read, and when one of the two files is there
// without the other.
std::optional<SmbiosTable> ReadSmbiosTable(const std::vector<UINT8> &Types);
// The same from an entry point's and a table's bytes of any size, the paths
// only naming them in a refusal (a fuzz target's way in).
SmbiosTable ParseSmbiosTable(const std::string &EntryPath, const std::vector<UINT8> &EntryBytes,
                             const std::string &TablePath, const std::vector<UINT8> &TableBytes,
                             const std::vector<UINT8> &Types);

// The identity of a structure apart from its handle: type, formatted bytes
// after the handle, strings. Equal for the same structure added again.
std::string SmbiosContentKey(const SmbiosStructure &S);

std::string HexBytes(const std::vector<UINT8> &Bytes);

} // namespace BoardCheck

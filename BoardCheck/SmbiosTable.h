// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The SMBIOS table as the operating system shows it: the entry point and the
// structure table from sysfs, read as the kernel exports them and parsed
// strictly. Entry points: 64-bit `_SM3_`; 32-bit `_SM_` of 30 to 32 bytes;
// `_DMI_` alone. A 2.x table holds exactly the structures its entry point
// counts in exactly the length it gives, read past an end-of-table structure
// as dmidecode and the kernel read it; a 3.x table ends at its end-of-table
// structure, within the maximum its entry point gives. Handles are distinct.
// Only the structure types the driver deletes are kept.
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
};

// From SysfsRoot's firmware/dmi/tables; nullopt when the system shows no
// SMBIOS table there. Throws BadInput naming the file and the byte offset of
// the first thing that is not as the SMBIOS specification lays it out.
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

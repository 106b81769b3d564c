// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The firmware's SMBIOS protocol (PI, volume 5): the table the operating
// system is given is built through it. Structures are handed in and out with
// their string set after the formatted area; GetNext hands out the firmware's
// own copy.
#pragma once
#include <Uefi/UefiTables.h>

inline constexpr EFI_GUID SmbiosProtocolGuid = {
    0x03583FF6, 0xCB36, 0x4940, {0x94, 0x7E, 0xB9, 0xB3, 0x9F, 0x4A, 0xFA, 0xF7}};

using EFI_SMBIOS_HANDLE = UINT16;
using EFI_SMBIOS_TYPE = UINT8;
// Add: let the firmware choose a handle. GetNext: start from the first structure.
inline constexpr EFI_SMBIOS_HANDLE SMBIOS_HANDLE_PI_RESERVED = 0xFFFE;
// UpdateString: the longest string a structure may carry, without its zero.
inline constexpr UINTN SMBIOS_STRING_MAX_LENGTH = 64;

struct EFI_SMBIOS_TABLE_HEADER {
  EFI_SMBIOS_TYPE Type;
  UINT8 Length; // the formatted area's, header included
  EFI_SMBIOS_HANDLE Handle;
};
static_assert(sizeof(EFI_SMBIOS_TABLE_HEADER) == 4);

struct EFI_SMBIOS_PROTOCOL {
  // *SmbiosHandle: the handle wanted, or SMBIOS_HANDLE_PI_RESERVED; the one
  // given on return. EFI_ALREADY_STARTED when the wanted one is taken.
  EFI_STATUS(EFIAPI *Add)
  (const EFI_SMBIOS_PROTOCOL *This, EFI_HANDLE ProducerHandle, EFI_SMBIOS_HANDLE *SmbiosHandle,
   EFI_SMBIOS_TABLE_HEADER *Record);
  EFI_STATUS(EFIAPI *UpdateString)
  (const EFI_SMBIOS_PROTOCOL *This, EFI_SMBIOS_HANDLE *SmbiosHandle, UINTN *StringNumber,
   CHAR8 *String);
  EFI_STATUS(EFIAPI *Remove)(const EFI_SMBIOS_PROTOCOL *This, EFI_SMBIOS_HANDLE SmbiosHandle);
  // Type null: every type. EFI_NOT_FOUND after the last one.
  EFI_STATUS(EFIAPI *GetNext)
  (const EFI_SMBIOS_PROTOCOL *This, EFI_SMBIOS_HANDLE *SmbiosHandle, EFI_SMBIOS_TYPE *Type,
   EFI_SMBIOS_TABLE_HEADER **Record, EFI_HANDLE *ProducerHandle);
  UINT8 MajorVersion;
  UINT8 MinorVersion;
};
static_assert(__builtin_offsetof(EFI_SMBIOS_PROTOCOL, Remove) == 2 * 8);
static_assert(__builtin_offsetof(EFI_SMBIOS_PROTOCOL, GetNext) == 3 * 8);
static_assert(__builtin_offsetof(EFI_SMBIOS_PROTOCOL, MajorVersion) == 4 * 8);
static_assert(__builtin_offsetof(EFI_SMBIOS_PROTOCOL, MinorVersion) == 4 * 8 + 1);

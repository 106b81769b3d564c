// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The SMBIOS component's editing protocol. Only the two members this driver
// calls are typed.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr EFI_GUID SmbiosEditProtocolGuid = {
    0x5E90A50D, 0x6955, 0x4A49, {0x90, 0x32, 0xDA, 0x38, 0x12, 0xF8, 0xE8, 0xE5}};

struct SmbiosStructureHeader {
  UINT8 Type;
  UINT8 Length;
  UINT16 Handle;
};
static_assert(sizeof(SmbiosStructureHeader) == 4);

inline constexpr UINT8 SMBIOS_TYPE_SYSTEM_SLOTS = 9;
inline constexpr UINT8 SMBIOS_TYPE_ADDITIONAL_INFORMATION = 40;

struct SmbiosEditProtocol {
  VOID *Reserved0[6];
  EFI_STATUS(EFIAPI *DeleteStructure)(UINT16 StructureHandle);
  VOID *Reserved7;
  // On success *Buffer is a pool copy of the structure, owned by the caller.
  EFI_STATUS(EFIAPI *ReadStructureByType)(UINT8 Type, UINT8 Instance, VOID **Buffer, UINTN *Size);
};
static_assert(__builtin_offsetof(SmbiosEditProtocol, DeleteStructure) == 6 * 8);
static_assert(__builtin_offsetof(SmbiosEditProtocol, ReadStructureByType) == 8 * 8);

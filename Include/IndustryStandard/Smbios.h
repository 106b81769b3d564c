// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The SMBIOS structure header and the structure types this driver removes.
#pragma once
#include <Uefi/UefiBaseType.h>

struct SmbiosStructureHeader {
  UINT8 Type;
  UINT8 Length;
  UINT16 Handle;
};
static_assert(sizeof(SmbiosStructureHeader) == 4);

inline constexpr UINT8 SMBIOS_TYPE_SYSTEM_SLOTS = 9;
inline constexpr UINT8 SMBIOS_TYPE_ADDITIONAL_INFORMATION = 40;

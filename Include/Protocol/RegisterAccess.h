// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The platform's register-access protocol: turns a register description into
// the memory address at which that register can be loaded and stored.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr EFI_GUID RegisterAccessProtocolGuid = {
    0xFD480A76, 0xB134, 0x4EF7, {0xAD, 0xFE, 0xB0, 0xE0, 0x54, 0x63, 0x98, 0x07}};

// Request record: word 0 packs bus/device/function/register like an ECAM
// offset shifted by nothing (register 0-11, function 12-14, device 15-19,
// bus 20-27); word 2 names the access class (0x200: PCI configuration).
struct RegisterAddress {
  UINT32 Word[4];
};
static_assert(sizeof(RegisterAddress) == 16);

inline constexpr UINT32 REGISTER_ADDRESS_PCI_CONFIG = 0x00000200;

struct RegisterAccessProtocol {
  VOID *Reserved[3];
  UINTN(EFIAPI *GetRegisterAddress)(RegisterAddress *Address);
};
static_assert(__builtin_offsetof(RegisterAccessProtocol, GetRegisterAddress) == 3 * 8);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The platform's configuration-token database, reached by token number. Only the
// members this driver reads are typed; the rest keep their slots so that a
// stand-in database can copy the platform's table whole.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr EFI_GUID PcdProtocolGuid = {
    0x11B34006, 0xD85B, 0x4D0A, {0xA2, 0x90, 0xD5, 0xA5, 0x71, 0x31, 0x0E, 0xF7}};

struct PCD_PROTOCOL {
  VOID *SetSku;
  UINT8(EFIAPI *Get8)(UINTN TokenNumber);
  VOID *Get16;
  UINT32(EFIAPI *Get32)(UINTN TokenNumber);
  UINT64(EFIAPI *Get64)(UINTN TokenNumber);
  // GetPtr .. GetNextTokenSpace: 26 members this driver never calls.
  VOID *Others[26];
};
static_assert(__builtin_offsetof(PCD_PROTOCOL, Get8) == 1 * 8);
static_assert(__builtin_offsetof(PCD_PROTOCOL, Get32) == 3 * 8);
static_assert(__builtin_offsetof(PCD_PROTOCOL, Get64) == 4 * 8);
static_assert(sizeof(PCD_PROTOCOL) == 31 * 8);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// PI's PCD protocol: the platform's PCD database reached by token space and
// token number, as a DynamicEx PCD is read. The shipped platform-side modules
// read the package's named PCDs through it; the driver itself never does.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr EFI_GUID PiPcdProtocolGuid = {
    0x13A3F0F6, 0x264A, 0x3EF0, {0xF2, 0xE0, 0xDE, 0xC5, 0x12, 0x34, 0x2F, 0x34}};

// The package's token space (gBoardServicesTokenSpaceGuid in its DEC).
inline constexpr EFI_GUID BoardServicesTokenSpaceGuid = {
    0x28F61872, 0xB963, 0x4537, {0x8C, 0xAD, 0x1F, 0xB3, 0x99, 0x2A, 0x06, 0x4A}};

struct EFI_PCD_PROTOCOL {
  VOID *SetSku;
  UINT8(EFIAPI *Get8)(const EFI_GUID *Guid, UINTN TokenNumber);
  UINT16(EFIAPI *Get16)(const EFI_GUID *Guid, UINTN TokenNumber);
  UINT32(EFIAPI *Get32)(const EFI_GUID *Guid, UINTN TokenNumber);
  UINT64(EFIAPI *Get64)(const EFI_GUID *Guid, UINTN TokenNumber);
  VOID *GetPtr;
  VOID *GetBool;
  UINTN(EFIAPI *GetSize)(const EFI_GUID *Guid, UINTN TokenNumber);
  VOID *Set[6]; // Set8 .. SetBool
  VOID *CallbackOnSet;
  VOID *CancelCallback;
  // Token 0 asks for the first; 0 comes back after the last.
  EFI_STATUS(EFIAPI *GetNextToken)(const EFI_GUID *Guid, UINTN *TokenNumber);
  VOID *GetNextTokenSpace;
};
static_assert(__builtin_offsetof(EFI_PCD_PROTOCOL, Get8) == 1 * 8);
static_assert(__builtin_offsetof(EFI_PCD_PROTOCOL, Get64) == 4 * 8);
static_assert(__builtin_offsetof(EFI_PCD_PROTOCOL, GetSize) == 7 * 8);
static_assert(__builtin_offsetof(EFI_PCD_PROTOCOL, GetNextToken) == 16 * 8);
static_assert(sizeof(EFI_PCD_PROTOCOL) == 18 * 8);

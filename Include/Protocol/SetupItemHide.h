// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The setup component's protocol for hiding setup items.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr EFI_GUID SetupItemHideProtocolGuid = {
    0x41EADC00, 0x8DB2, 0x4BFE, {0xB0, 0xEA, 0xCB, 0xAA, 0xE7, 0xF4, 0xD3, 0x1B}};

struct SetupItemHideProtocol {
  // FormName is a zero-terminated 8-bit string the callee must not change.
  VOID(EFIAPI *HideItem)(const CHAR8 *FormName, UINT16 ItemId);
};
static_assert(__builtin_offsetof(SetupItemHideProtocol, HideItem) == 0);

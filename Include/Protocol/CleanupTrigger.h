// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Installed by the platform when SMBIOS tables are ready to be trimmed. It has
// no members that this driver calls.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr EFI_GUID CleanupTriggerProtocolGuid = {
    0xDBC9FD21, 0xFAD8, 0x45B0, {0x9E, 0x78, 0x27, 0x15, 0x88, 0x67, 0xCC, 0x93}};

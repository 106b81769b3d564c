// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The platform's signal that SMBIOS tables may now be trimmed: a protocol with
// no members, installed on a handle of its own.
#pragma once
#include <BoardFacts.h>
#include <Uefi/UefiTables.h>

EFI_STATUS CleanupTriggerInstall(EFI_BOOT_SERVICES *BootServices, EFI_HANDLE *Handle);
EFI_STATUS CleanupTriggerUninstall(EFI_BOOT_SERVICES *BootServices, EFI_HANDLE Handle);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The clean-up trigger as the units install it, as often as they need a pass
// (the shipped BoardCleanupTriggerDxe installs it once, at end of DXE): a
// protocol with no members, on a handle of its own.
#pragma once
#include <BoardFacts.h>
#include <Uefi/UefiTables.h>

EFI_STATUS CleanupTriggerInstall(EFI_BOOT_SERVICES *BootServices, EFI_HANDLE *Handle);
EFI_STATUS CleanupTriggerUninstall(EFI_BOOT_SERVICES *BootServices, EFI_HANDLE Handle);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The clean-up trigger at end of DXE: by then every driver of the platform's
// volumes has been dispatched, so the SMBIOS producers have added their
// structures, and no boot option has run yet. Installed once, on a handle of
// its own.
#pragma once
#include <Uefi/UefiTables.h>

// The image entry: arms the trigger.
extern "C" EFI_STATUS EFIAPI CleanupTriggerEntryPoint(EFI_HANDLE ImageHandle,
                                                      EFI_SYSTEM_TABLE *SystemTable);

// Joins the end-of-DXE group; nothing is armed when this fails.
EFI_STATUS CleanupTriggerArm(EFI_BOOT_SERVICES *BootServices);

// The group's notification: installs the trigger and leaves the group.
VOID EFIAPI CleanupTriggerOnEndOfDxe(EFI_EVENT Event, VOID *Context);

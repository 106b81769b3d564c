// The platform's signal that SMBIOS tables may now be trimmed: a protocol with
// no members, installed on a handle of its own.
#pragma once
#include <BoardFacts.h>
#include <Uefi/UefiTables.h>

EFI_STATUS CleanupTriggerInstall(EFI_BOOT_SERVICES *BootServices, EFI_HANDLE *Handle);
EFI_STATUS CleanupTriggerUninstall(EFI_BOOT_SERVICES *BootServices, EFI_HANDLE Handle);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The SMBIOS editing protocol over the firmware's EFI_SMBIOS_PROTOCOL. Nothing
// is kept of the table: every read walks it as it is at that moment, so what
// other producers add later is found too, and a delete removes the structure
// from the one table the operating system is given.
#pragma once
#include <PackageProtocols.h>
#include <Pi/SmbiosProtocol.h>
#include <Uefi/UefiTables.h>

// The image entry: locates the firmware's protocol and installs ours over it.
extern "C" EFI_STATUS EFIAPI SmbiosEditEntryPoint(EFI_HANDLE ImageHandle,
                                                  EFI_SYSTEM_TABLE *SystemTable);

// Installs the editing protocol on a new handle (*Handle) over Smbios. Reads
// allocate their copies from BootServices' pool.
EFI_STATUS SmbiosEditInstall(EFI_BOOT_SERVICES *BootServices, EFI_SMBIOS_PROTOCOL *Smbios,
                             EFI_HANDLE *Handle);

// The protocol's two members, as the table calls them.
EFI_STATUS EFIAPI SmbiosEditReadStructureByType(UINT8 Type, UINT8 Instance, VOID **Buffer,
                                                UINTN *Size);
EFI_STATUS EFIAPI SmbiosEditDeleteStructure(UINT16 StructureHandle);

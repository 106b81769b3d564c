// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The firmware's SMBIOS table, the one the operating system is given, reached
// through the firmware's SMBIOS protocol.
#pragma once
#include <Pi/SmbiosProtocol.h>

// Finds the firmware's protocol; every call below needs it.
EFI_STATUS SmbiosTableLocate(EFI_BOOT_SERVICES *BootServices);
EFI_SMBIOS_PROTOCOL *SmbiosTableProtocol(); // null until located

// Adds a structure (header, formatted area, strings, double zero) under the
// handle in its header, or one the firmware picks when that is
// SMBIOS_HANDLE_PI_RESERVED. *Handle: the handle it got.
EFI_STATUS SmbiosTableAdd(const UINT8 *Structure, UINT16 *Handle);
EFI_STATUS SmbiosTableRemove(UINT16 Handle);

// The Instance-th structure of Type (counted from 1) in table order, as the
// firmware holds it, or null. *Size: up to and including the double zero.
const EFI_SMBIOS_TABLE_HEADER *SmbiosTableFind(UINT8 Type, UINT8 Instance, UINTN *Size);
bool SmbiosTableHas(UINT16 Handle);

// The handles of the structures of Type (null: of every type), in table
// order. Writes at most Capacity of them; returns how many there are.
UINTN SmbiosTableHandles(const UINT8 *Type, UINT16 *Handles, UINTN Capacity);

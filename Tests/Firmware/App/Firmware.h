// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The firmware as the test application sees it, set once at entry.
#pragma once
#include <Uefi/UefiTables.h>

extern EFI_HANDLE TestImageHandle;
extern EFI_SYSTEM_TABLE *TestSystemTable;
extern EFI_BOOT_SERVICES *TestBootServices;
extern UINT64 TestEcamBase; // from the ACPI MCFG table; 0 when none was found

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Finds the memory-mapped PCI configuration space of segment 0 from the
// firmware's ACPI tables (the MCFG table reached through the XSDT).
#pragma once
#include <Uefi/UefiTables.h>

// Base address of segment 0's configuration space, or 0 when no table says.
UINT64 FindEcamBase(const EFI_SYSTEM_TABLE *SystemTable);

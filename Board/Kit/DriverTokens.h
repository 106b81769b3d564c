// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The configuration tokens the board services driver reads, as the board
// answers them: loaded into the board's configuration-token database (Kit/ConfigTokenDatabase)
// by the platform driver for a board configuration, and by the in-firmware
// tests for theirs.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <BoardFacts.h>

inline constexpr UINTN ResourceLocatorCount =
    sizeof(Facts::Setup::Rows) / sizeof(Facts::Setup::Rows[0]);

// One column of the setup rows' resource locators (BoardSet, BoardClear or
// InFirmware), laid out as the array DriverTokenValues points into.
struct ResourceLocatorColumn {
  UINT32 Values[ResourceLocatorCount];
};
constexpr ResourceLocatorColumn ResourceLocatorsOf(UINT32 Facts::Setup::Row::*Column) {
  ResourceLocatorColumn Out{};
  for (UINTN Row = 0; Row < ResourceLocatorCount; Row++) {
    Out.Values[Row] = Facts::Setup::Rows[Row].*Column;
  }
  return Out;
}

struct DriverTokenValues {
  // One per setup-item row, in the rows' order; the LAN locator's row (token
  // 96) is not taken from here but from LanLocator.
  const UINT32 *ResourceLocators;
  UINT32 LanLocator;
  UINT64 BusSets[4]; // selectors 1 to 4
  UINT8 VariantFlag;
};

// Clears the database and loads every token the driver reads: token 107 so
// that the driver's ACPI registers land on the LPC bridge (Kit/LpcAcpi.h),
// then the resource locators, the LAN locator, the bus sets and the variant
// flag, each at the width the driver reads it.
void SetDriverTokens(UINT64 Ecam, const DriverTokenValues &Values);

// Whether Token is one the driver reads.
bool IsDriverToken(UINTN Token);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Puts the board's platform pieces in place before any unit runs, and takes
// them out again at the end.
#pragma once
#include "Kit/DriverTokens.h"

#include <LanOracle.h>
#include <Uefi/UefiBaseType.h>

// Configuration tokens as the board ships them; units change some and call
// this again to go back.
void BoardDefaultTokens();

// The LAN tokens among them: the direct bridge's own location, no bus set.
Oracle::LanTokens BoardLanTokens();

// The value the board gives each setup-item locator, in the order of the
// setup-item rows: their InFirmware column in the test-side facts.
extern const UINT32 (&BoardSetupLocators)[ResourceLocatorCount];

// The units' SMBIOS structures in the firmware's own table: two System Slots,
// then an Additional Information structure, under handles the firmware picks.
// Each call takes out what the last one added and adds them afresh, and
// forgets the editing protocol's activity.
struct BoardSmbiosHandles {
  UINT16 Slot1;
  UINT16 Slot2;
  UINT16 Additional;
};
const BoardSmbiosHandles &BoardFillSmbiosTable();

// Installs the configuration-token database, the register-access protocol and the SMBIOS
// editing protocol over the firmware's table. Prints a check for each; returns false if any failed.
bool BoardSetupPlatform();
// Observer sees each token of the package's space read (nullptr: none).
void BoardObserveTokenReads(void (*Observer)(UINTN Token));
void BoardTeardownPlatform();

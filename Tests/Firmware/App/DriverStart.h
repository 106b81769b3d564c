// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// How the board driver gets into the firmware. This is the one step that
// changes when the driver comes from somewhere else (a firmware volume handed
// to the dispatcher instead of LoadImage); the units only see the result.
#pragma once
#include <Uefi/UefiTables.h>

#include "Units.h"

struct StartedDriver {
  EFI_STATUS EntryStatus; // what the driver's entry returned
  EFI_HANDLE Image;       // image handle; gone again when the entry failed
  UINTN Base;             // where the image was loaded, for telling its code apart
  UINTN Size;
};

// Runs once, before the board's platform pieces (and so the register-access
// protocol) are installed: a starter that gives the driver to the firmware's
// dispatcher does it here, so that a first Dispatch meets it too early.
void HandOverBoardDriver();

// Returns an error when the driver could not be started at all; otherwise
// EFI_SUCCESS, with the entry's own status in Out->EntryStatus. A starter
// that cannot see the entry's code gives EFI_LOAD_ERROR for any failure.
EFI_STATUS StartBoardDriver(StartedDriver *Out);

// Where the image bytes came from, for the log.
const char *BoardDriverStartMethod();

// Units about this way of starting, run ahead of the board units; may be none.
const TestUnit *StartMethodUnits(UINTN *Count);

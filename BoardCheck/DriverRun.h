// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Runs the driver's own code on a BoardPlatform the way the firmware would:
// the image entry, then the setup-item protocol's and the clean-up trigger's
// installations, then one call of entry 4 of the published protocol.
#pragma once
#include "BoardPlatform.h"

#include <PackageProtocols.h>

#include <vector>

namespace BoardCheck {

struct DriverRun {
  bool Loaded = false; // the entry returned (it may still have failed)
  EFI_STATUS EntryStatus = EFI_SUCCESS;
  bool Published = false;
  bool LanCalled = false; // entry 4 returned
  UINT8 First[BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET + BOARD_SERVICES_LAN_RECORD_SIZE] = {};
  UINT8 Second[BOARD_SERVICES_LAN_RECORD_SIZE] = {};
  bool GuardsIntact = true; // the bytes around both records stayed as they were
};

DriverRun RunDriver(BoardPlatform &Platform);

// Every token the driver reads that Tokens does not give, in every pass, in
// the order read: a run in a child process (the driver keeps its state in
// globals, so a second run needs a fresh process) that answers each missing
// token with 0 and goes on. Tokens read only on a path a real value would
// take cannot be named. Empty when the child cannot be run.
std::vector<MissingToken> EveryMissingToken(const ConfigSpace &Space, const TokenFile &Tokens,
                                            UINT64 WindowBase);

} // namespace BoardCheck

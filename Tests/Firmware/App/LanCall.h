// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Calling entry 4 of the board services protocol with guarded buffers, and
// holding what it did to the oracle's prediction for the board as it stands.
#pragma once
#include "Board.h"
#include "Kit/LanEntry.h"

#include <LanOracle.h>

// Calls entry 4 of the published protocol; EFI_NOT_FOUND when it is not there.
EFI_STATUS CallLanEntry(LanBuffers &Buffers);

// The oracle's prediction of one call with Tokens, read from the board as the
// driver would find it: configuration registers where the register-access
// protocol sends the driver (answers from memory included), device memory as
// it is. Held until the next prediction.
const Oracle::LanQuery &ExpectLanCall(const Oracle::LanTokens &Tokens);

// Both records as Expected gives them, guards intact.
bool CheckLanRecords(const LanBuffers &Buffers, const Oracle::LanQuery &Expected,
                     const char *Label);

// The register-access requests since the statistics were reset: one for each
// access Expected predicts, in order (a write may reuse its read's address).
bool CheckLanRequests(const Oracle::LanQuery &Expected, const char *Label);

// Each function's command register now: what Expected wrote, or Before.
bool CheckLanCommands(const Oracle::LanQuery &Expected, const UINT16 (&Before)[2],
                      const char *Label);

void ReportLanRecords(const LanBuffers &Buffers, const char *Label);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The driver's driver-wide values live as long as the process; each test and
// each fuzz input starts them from zero, as a fresh image would. A new driver
// global is added here only.
#pragma once
#include "FakeFirmware.h"

namespace Fake {

// Zero, as at image load.
VOID ResetDriverGlobals();
// What a completed start-up leaves, without running it (for the LAN target).
VOID AttachDriverGlobals(FakeFirmware &Fw);

} // namespace Fake

// The driver's driver-wide values live as long as the process; each input
// starts them from zero, as a fresh image would.
#pragma once
#include <FakeFirmware.h>

namespace Fuzz {

// Zero, as at image load.
VOID ResetDriverGlobals();
// What a completed start-up leaves, without running it (for the LAN target).
VOID AttachDriverGlobals(Fake::FakeFirmware &Fw);

} // namespace Fuzz

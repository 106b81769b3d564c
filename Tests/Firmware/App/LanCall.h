// Calling entry 4 of the board services protocol with guarded buffers, and
// checking the two records it writes.
#pragma once
#include "Board.h"
#include "Kit/LanEntry.h"

// Calls entry 4 of the published protocol; EFI_NOT_FOUND when it is not there.
EFI_STATUS CallLanEntry(LanBuffers &Buffers);

// Both records as read from Bridge's device (present, planted addresses), or
// both absent and zeroed when Bridge is null; guards intact either way.
bool CheckLanRecords(const LanBuffers &Buffers, const LanBridge *Bridge, const char *Label);

void ReportLanRecords(const LanBuffers &Buffers, const char *Label);

// Calling entry 4 of the board services protocol with guarded buffers, and
// checking the two records it writes.
#pragma once
#include "Board.h"

inline constexpr UINT8 LanCanary = 0xC3;

struct LanBuffers {
  UINT8 First[16];  // record at +3; the bytes around it must stay canaries
  UINT8 Second[16]; // record at +0
};

// Fills both buffers with canaries and calls entry 4. Returns its status, or
// EFI_NOT_FOUND when the protocol is not there.
EFI_STATUS CallLanEntry(LanBuffers &Buffers);

// Both records as read from Bridge's device (present, planted addresses), or
// both absent and zeroed when Bridge is null; canaries intact either way.
bool CheckLanRecords(const LanBuffers &Buffers, const LanBridge *Bridge, const char *Label);

void ReportLanRecords(const LanBuffers &Buffers, const char *Label);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The onboard LAN address query over real configuration cycles: the bridge
// found from the locator token (directly or through a bus set), the downward
// bus scan, the command register and the copies out of device memory, each
// call held to the oracle's prediction for the board as it stands.

#include "AppPciAccess.h"
#include "BoardSetup.h"
#include "Check.h"
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/RegisterAccessPlatform.h"
#include "LanCall.h"
#include "ResidentDriver.h"

#include <BoardFacts.h>

namespace {

bool Ready() {
  return RequireDriver().Load.Driver.EntryStatus == EFI_SUCCESS && BoardPrepareLan() &&
         Check(LocateBoardServices() != nullptr, "board services protocol located");
}

// Word 0 of the scan's probes (register 0 of device 0, function 0) in the
// order the driver asked for them.
UINTN ScanProbes(UINT8 *Buses, UINTN Capacity) {
  const RegisterAccessStats &S = RegisterAccessStatistics();
  UINTN N = 0;
  for (UINTN I = 0; I < S.Requests && I < RegisterAccessLogCapacity && N < Capacity; I++) {
    if ((S.Word0[I] & 0xFFFFF) == 0) {
      Buses[N++] = static_cast<UINT8>(S.Word0[I] >> 20);
    }
  }
  return N;
}

// One call with Tokens set, held to the oracle: records, guards, every
// register request and the command registers left behind.
const Oracle::LanQuery &CallAsOracle(const Oracle::LanTokens &Tokens, LanBuffers &Buffers,
                                     const char *Label) {
  const Oracle::LanQuery &E = ExpectLanCall(Tokens);
  UINT16 Before[2] = {};
  for (UINTN Fn = 0; Fn < 2; Fn++) {
    const Oracle::PciLocation At = E.Functions[Fn].At;
    Before[Fn] = PciRead16(At.Bus, At.Device, At.Function, Facts::Lan::CommandRegister);
  }
  RegisterAccessResetStatistics();
  CheckEq(CallLanEntry(Buffers), EFI_SUCCESS, "%s: entry 4 returns success", Label);
  CheckLanRecords(Buffers, E, Label);
  CheckLanRequests(E, Label);
  CheckLanCommands(E, Before, Label);
  CheckEq(RegisterAccessStatistics().Malformed, 0, "%s: every request well formed", Label);
  return E;
}

} // namespace

void UnitLanDirect() {
  if (!Ready()) {
    return;
  }
  const LanBridge &B = BoardBridge(BridgeDirect);
  BoardSetLanCommand(B, 0, 0x0000);
  BoardSetLanCommand(B, 1, 0x0400); // interrupts off: a bit the driver must keep
  const Oracle::LanTokens Tokens = BoardLanTokens();
  CheckEq(Oracle::ExpectedLanBridge(Tokens).Bdf, B.Bdf(), "the locator names bridge 00:03.0");
  LanBuffers Buffers;
  const Oracle::LanQuery &E = CallAsOracle(Tokens, Buffers, "bridge 00:03.0");
  Check(E.Functions[0].CommandWritten && E.Functions[1].CommandWritten,
        "both functions had decoding off");
  ReportLanRecords(Buffers, "bridge 00:03.0");

  // Bus master alone counts as enabled: the register is left as it is.
  BoardSetLanCommand(B, 1, 0x0004);
  CallAsOracle(Tokens, Buffers, "function 1 bus master only");
  CheckEq(BoardLanCommand(B, 1), 0x0004, "function 1 command left alone");
  BoardSetLanCommand(B, 1, Facts::Lan::CommandDecodeBits);
}

void UnitLanBusSet() {
  if (!Ready()) {
    return;
  }
  const LanBridge &B = BoardBridge(BridgeExpander);
  if (!Check(B.Subordinate > B.Secondary + 1, "expander bridge reserves buses 0x%02x-0x%02x",
             B.Secondary, B.Subordinate)) {
    return;
  }
  // Each case reaches 17:02.0 only if the selector, byte index and layout are
  // decoded right; the other bytes lead to buses or devices with nothing there.
  struct Case {
    const char *Name;
    UINT32 Locator;
    UINTN Set; // 0-3: which bus-set token
    UINT64 Value;
  };
  const Case Cases[] = {
      {"set 1 byte 2", 0x00120010, 0, 0x0000000000170000ull},
      {"set 4 byte 5", 0x00450010, 3, 0x0000170500000000ull},
      {"set 2 alternate layout swaps device 0 to 2", 0x00210000, 1, 0x0100000017000000ull},
      {"set 3 alternate layout, field 4: no swap", 0x00310010, 2, 0x0104000017000000ull},
  };
  BoardSetLanCommand(B, 0, 0x0002);
  BoardSetLanCommand(B, 1, Facts::Lan::CommandDecodeBits);
  for (const Case &C : Cases) {
    BoardDefaultTokens();
    Oracle::LanTokens Tokens = BoardLanTokens();
    Tokens.Locator = C.Locator;
    Tokens.BusSets[C.Set] = C.Value;
    ConfigTokenSet(Facts::Token::LanBridgeLocator, 4, Tokens.Locator);
    ConfigTokenSet(Facts::Token::LanBusSets[C.Set], 8, Tokens.BusSets[C.Set]);
    CheckEq(Oracle::ExpectedLanBridge(Tokens).Bdf, B.Bdf(), "%s: names bridge 17:02.0", C.Name);
    LanBuffers Buffers;
    const Oracle::LanQuery &E = CallAsOracle(Tokens, Buffers, C.Name);

    // The probes, then function 0's identifier on the bus they ended at.
    UINT8 Probed[8];
    const UINTN N = ScanProbes(Probed, 8);
    bool Walk = N == E.ProbeCount + 1 && E.Bus == B.Secondary && Probed[N - 1] == E.Bus;
    for (UINTN I = 0; Walk && I < E.ProbeCount; I++) {
      Walk = Probed[I] == E.Probed[I];
    }
    Check(Walk, "%s: scan walked 0x%02x down to 0x%02x, then read the device", C.Name,
          B.Subordinate, B.Secondary);
  }
  CheckEq(BoardLanCommand(B, 0), 0x0002, "memory-only command left alone");
  BoardDefaultTokens();
}

void UnitLanAbsent() {
  if (!Ready()) {
    return;
  }
  // The uplink port's own secondary bus has nothing on it.
  Oracle::LanTokens Tokens = BoardLanTokens();
  Tokens.Locator = Facts::Uplink::Bus << 8;
  ConfigTokenSet(Facts::Token::LanBridgeLocator, 4, Tokens.Locator);
  LanBuffers Buffers;
  const Oracle::LanQuery &E = CallAsOracle(Tokens, Buffers, "bridge 17:00.0");
  Check(E.Functions[0].Record[0] == 0 && E.Functions[1].Record[0] == 0,
        "nothing answers below bridge 17:00.0");
  BoardDefaultTokens();
}

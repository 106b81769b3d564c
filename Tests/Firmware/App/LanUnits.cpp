// The onboard LAN address query over real configuration cycles: the bridge
// found from the locator token (directly or through a bus set), the downward
// bus scan, the command register and the copies out of device memory.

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

} // namespace

void UnitLanDirect() {
  if (!Ready()) {
    return;
  }
  const LanBridge &B = BoardBridge(BridgeDirect);
  BoardSetLanCommand(B, 0, 0x0000);
  BoardSetLanCommand(B, 1, 0x0400); // interrupts off: a bit the driver must keep
  RegisterAccessResetStatistics();
  LanBuffers Buffers;
  CheckEq(CallLanEntry(Buffers), EFI_SUCCESS, "entry 4 returns success");
  CheckLanRecords(Buffers, &B, "bridge 00:03.0");
  ReportLanRecords(Buffers, "bridge 00:03.0");
  CheckEq(BoardLanCommand(B, 0), Facts::Lan::CommandDecodeBits,
          "function 0: memory and bus master turned on");
  CheckEq(BoardLanCommand(B, 1), 0x0406, "function 1: memory and bus master on, other bits kept");
  CheckEq(RegisterAccessStatistics().Malformed, 0, "every request well formed");

  // Bus master alone counts as enabled: the register is left as it is.
  BoardSetLanCommand(B, 1, 0x0004);
  CheckEq(CallLanEntry(Buffers), EFI_SUCCESS, "entry 4 again, function 1 bus master only");
  CheckEq(BoardLanCommand(B, 1), 0x0004, "function 1 command left alone");
  CheckEq(Buffers.Second[0], 1, "function 1 still reported present");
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
    ConfigTokenSet(Facts::Token::LanBridgeLocator, 4, C.Locator);
    ConfigTokenSet(Facts::Token::LanBusSets[C.Set], 8, C.Value);
    RegisterAccessResetStatistics();
    LanBuffers Buffers;
    (void)CallLanEntry(Buffers); // the records show what it did
    CheckLanRecords(Buffers, &B, C.Name);

    UINT8 Probed[8];
    const UINTN N = ScanProbes(Probed, 8);
    bool Walk = N == static_cast<UINTN>(B.Subordinate - B.Secondary) + 1;
    for (UINTN I = 0; Walk && I < N; I++) {
      Walk = Probed[I] == B.Subordinate - I;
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
  ConfigTokenSet(Facts::Token::LanBridgeLocator, 4, UplinkBus << 8);
  LanBuffers Buffers;
  CheckEq(CallLanEntry(Buffers), EFI_SUCCESS, "entry 4 returns success");
  CheckLanRecords(Buffers, nullptr, "bridge 17:00.0");
  BoardDefaultTokens();
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent

// Which bridge entry 4 reads for a locator and a bus set, seen in the
// register-access requests it makes: the first names the uplink's link
// status, the second the bridge's subordinate bus. Each byte of the bus sets
// holds a bus of its own, so the bus read says which byte it came from. The
// "contract: locator" and "contract: uplink" lines are the rows of the
// integrator's guide's tables.

#include "AppPciAccess.h"
#include "BoardSetup.h"
#include "Check.h"
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/RegisterAccessPlatform.h"
#include "LanCall.h"
#include "ResidentDriver.h"

#include <BoardFacts.h>

namespace {

using namespace Facts::Locator;

constexpr UINT8 FirstBus = 0x20; // byte k of a bus set holds bus 0x20 + k: nothing is there

UINTN BusSetReads;

void CountBusSetReads(UINTN Read) {
  for (UINTN Token : Facts::Token::LanBusSets) {
    BusSetReads += Read == Token ? 1 : 0;
  }
}

constexpr UINT64 BusSet(bool Alternate, UINT8 Field) {
  UINT64 Set = 0;
  for (UINT8 K = 0; K < 6; K++) {
    Set |= static_cast<UINT64>(FirstBus + K) << (8 * K);
  }
  return Set | static_cast<UINT64>(Field) << AlternateFieldShift |
         static_cast<UINT64>(Alternate ? 1 : 0) << AlternateFlagBit;
}

// A row of the guide's table: the locator, the bus set, the bridge read.
#define ROW "contract: locator | `0x%08x` | `0x%016llx` | %02x:%02x.%x"

struct Case {
  UINT16 Bridge; // bits 0-15 of the locator
  UINT8 Index;
  UINT8 Selector;
  bool Alternate;
  UINT8 Field;
  UINT8 ByteZero; // 0: the bus set's own byte 0
};

constexpr Case Cases[] = {
    {0x0000, 1, 1, false, 0, 0},    // the plain layout: the byte the index names
    {0x0000, 0, 1, true, 0, 0},     // bit 56 at index 0: still byte 0
    {0x0000, 1, 1, true, 0, 0},     // bit 56 at index 1: byte 3, device 0 read as device 2
    {0x0000, 2, 1, true, 0, 0},     // bit 56 at index 2: still byte 2
    {0x0000, 5, 4, true, 0, 0},     // set 4, index 5
    {0x0000, 1, 2, true, 3, 0},     // bits 48-55 at 3: devices still swapped
    {0x0000, 1, 2, true, 4, 0},     // bits 48-55 at 4: no swap
    {0x0008, 1, 3, true, 0, 0},     // device 1 read as device 3
    {0x0001, 1, 3, true, 0, 0},     // function 1: no swap, only four exact values are
    {0x0000, 0, 2, false, 3, 0},    // bits 48-55 without the alternate layout: nothing
    {0x0100, 0, 1, false, 0, 0x16}, // the locator's own bus added to the byte
    {0x0100, 0, 0, false, 0, 0},    // selector 0: no bus set at all
    {0x0000, 6, 1, false, 0, 0},    // index 6: no bus set either
};

// The byte of Set whose bus, added to the locator's own bus, is Bus; 6 when none is.
UINT8 ByteOf(UINT8 Bus, UINT64 Set, UINT16 Bridge) {
  UINT8 K = 0;
  while (K < 6 && static_cast<UINT8>((Set >> (8 * K)) + (Bridge >> 8)) != Bus) {
    K++;
  }
  return K;
}

} // namespace

void UnitLocatorLayout() {
  if (RequireDriver().Load.Driver.EntryStatus != EFI_SUCCESS ||
      !Check(LocateBoardServices() != nullptr, "board services protocol located")) {
    return;
  }
  for (const Case &C : Cases) {
    BoardDefaultTokens();
    UINT64 Set = BusSet(C.Alternate, C.Field);
    if (C.ByteZero != 0) {
      Set = (Set & ~0xFFull) | C.ByteZero;
    }
    const UINT32 Locator = C.Bridge | static_cast<UINT32>(C.Index) << IndexShift |
                           static_cast<UINT32>(C.Selector) << SelectorShift;
    ConfigTokenSet(Facts::Token::LanBridgeLocator, 4, Locator);
    const bool Named = C.Selector >= 1 && C.Selector <= 4;
    if (Named) {
      ConfigTokenSet(Facts::Token::LanBusSets[C.Selector - 1], 8, Set);
    }
    BusSetReads = 0;
    BoardObserveTokenReads(CountBusSetReads);
    RegisterAccessResetStatistics();
    LanBuffers Buffers;
    const EFI_STATUS Status = CallLanEntry(Buffers);
    BoardObserveTokenReads(nullptr);
    if (!CheckEq(Status, EFI_SUCCESS, "locator 0x%08x: entry 4 returns", Locator)) {
      continue;
    }
    const RegisterAccessStats &S = RegisterAccessStatistics();
    const bool SetRead = BusSetReads != 0;
    const UINT32 W = S.Word0[1];
    const UINT8 Bus = static_cast<UINT8>(W >> 20), Device = (W >> 15) & 0x1F,
                Function = (W >> 12) & 7;
    Check(S.Requests > 2 && (W & 0xFFF) == Facts::Lan::SubordinateBusRegister,
          "locator 0x%08x: a bridge read second", Locator);
    const UINT8 K = ByteOf(Bus, Set, C.Bridge);
    const auto SetValue = static_cast<unsigned long long>(Set);
    if (!Named) {
      Report("contract: locator | `0x%08x` | none named | %02x:%02x.%x (no bus set read) |",
             Locator, Bus, Device, Function);
    } else if (!SetRead) {
      Report(ROW " (no bus set read) |", Locator, SetValue, Bus, Device, Function);
    } else if (K == 6) {
      Report(ROW " (a bus from no byte) |", Locator, SetValue, Bus, Device, Function);
    } else if ((C.Bridge >> 8) == 0) {
      Report(ROW " (bus from byte %u) |", Locator, SetValue, Bus, Device, Function, K);
    } else {
      Report(ROW " (byte %u plus the locator's bus 0x%02x) |", Locator, SetValue, Bus, Device,
             Function, K, C.Bridge >> 8);
    }
  }
  BoardDefaultTokens();

  // The uplink's link status: a fixed offset, not found through the capability list.
  RegisterAccessResetStatistics();
  LanBuffers Buffers;
  (void)CallLanEntry(Buffers);
  const UINT32 First = RegisterAccessStatistics().Word0[0];
  UINT8 Capability = PciRead8(Facts::Uplink::Bus, 0, 0, 0x34);
  for (UINTN Hops = 0; Capability != 0 && Hops < 48; Hops++) {
    if (PciRead8(Facts::Uplink::Bus, 0, 0, Capability) == 0x10) {
      break; // PCI Express
    }
    Capability = PciRead8(Facts::Uplink::Bus, 0, 0, Capability + 1);
  }
  Report("contract: uplink | %02x:%02x.%x register 0x%02x, the first request of every call | "
         "PCI Express capability at 0x%02x: its link status is at 0x%02x |",
         First >> 20, (First >> 15) & 0x1F, (First >> 12) & 7, First & 0xFFF, Capability,
         Capability + Facts::Uplink::LinkStatusInCapability);
}

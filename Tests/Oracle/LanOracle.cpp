// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "LanOracle.h"

#include <BoardFacts.h>

namespace Oracle {
namespace {

namespace Locator = Facts::Locator;
using namespace Facts::Lan;

UINT32 Read(const LanBoard &Board, AccessTrace &Trace, PciLocation At, UINT16 Register,
            UINT8 Width) {
  const UINT32 Value = Board.Config(Board.Context, At, Register, Width);
  Trace.Accesses[Trace.Count++] = {At, Register, Width, false, Value};
  return Value;
}

// The write is recorded even when the board has no Written callback.
VOID Write(const LanBoard &Board, AccessTrace &Trace, PciLocation At, UINT16 Register, UINT8 Width,
           UINT32 Value) {
  Trace.Accesses[Trace.Count++] = {At, Register, Width, true, Value};
  if (Board.Written != nullptr) {
    Board.Written(Board.Context, At, Register, Width, Value);
  }
}

// Devices 0 and 2, 1 and 3 trade places, by exact match of the whole word.
UINT16 Swapped(UINT16 Bdf) {
  // Function or bus bits defeat the match: 0x0009, device 1 function 1, comes back unchanged.
  switch (Bdf) {
  case 0x0000:
    return 0x0010;
  case 0x0008:
    return 0x0018;
  case 0x0010:
    return 0x0000;
  case 0x0018:
    return 0x0008;
  default:
    return Bdf;
  }
}

} // namespace

// Bus in the high byte, device in the next five bits, function in the low three: 0x0218 is bus 2,
// device 3, function 0.
PciLocation LocationOf(UINT16 Bdf) {
  return {static_cast<UINT8>(Bdf >> 8), static_cast<UINT8>((Bdf >> 3) % 32),
          static_cast<UINT8>(Bdf % 8)};
}

bool UplinkResets(UINT8 LinkStatus) {
  return LinkStatus % 16 == Facts::Uplink::ResetSpeedCode; // the speed field is the low nibble
}

LanBridge ExpectedLanBridge(const LanTokens &Tokens) {
  LanBridge Out = {static_cast<UINT16>(Tokens.Locator % 65536), -1};
  const unsigned Index = (Tokens.Locator >> Locator::IndexShift) % 16;
  const unsigned Selector = (Tokens.Locator >> Locator::SelectorShift) % 16;
  // The selector counts from 1, so 1 to 4 pick BusSets[0] to BusSets[3]; BusSet stays -1 for
  // anything else.
  if (Selector < 1 || Selector > 4 || Index > 5) {
    return Out; // the locator's own 16 bits, no bus set read
  }
  Out.BusSet = static_cast<int>(Selector - 1);
  const UINT64 Set = Tokens.BusSets[Selector - 1];
  const bool Alternate =
      (Set >> Locator::AlternateFlagBit) % 2 == 1 && Index == Locator::AlternateIndex;
  const unsigned Byte = Alternate ? Locator::AlternateBusByte : Index;
  const unsigned Bus = static_cast<UINT8>(Set >> (8 * Byte));
  // Must precede adding the bus, since Swapped compares the whole word.
  if (Alternate && static_cast<UINT8>(Set >> Locator::AlternateFieldShift) < 4) {
    Out.Bdf = Swapped(Out.Bdf);
  }
  // The bus is added to any bus bits the locator already has, wrapping at 16 bits: 0x0010 with bus
  // 3 gives 0x0310.
  Out.Bdf = static_cast<UINT16>((Out.Bdf + Bus * 256) % 65536);
  return Out;
}

LanFunction ExpectedLanFunction(const LanBoard &Board, PciLocation At, AccessTrace &Trace) {
  LanFunction F = {};
  F.At = At;
  if (Read(Board, Trace, At, VendorDeviceRegister, 4) == 0xFFFFFFFF) {
    return F; // absent: the record stays all zero
  }
  F.Record[0] = 1;
  const UINT16 Command = static_cast<UINT16>(Read(Board, Trace, At, CommandRegister, 2));
  // One decode bit already set is enough to leave the command register unwritten.
  if ((Command & CommandDecodeBits) == 0) {
    F.CommandWritten = true;
    F.Command = Command | CommandDecodeBits;
    Write(Board, Trace, At, CommandRegister, 2, F.Command);
  }
  const UINT32 Bar0 = Read(Board, Trace, At, Bar0Register, 4);
  if (Bar0 % 2 == 1) {
    return F; // I/O space: no device memory to copy from
  }
  UINT64 Base = Bar0;
  if ((Bar0 & 0x4) != 0) { // 64-bit memory BAR: BAR1 is the upper half
    F.Bar1Read = true;
    Base += static_cast<UINT64>(Read(Board, Trace, At, Bar1Register, 4)) * 0x100000000ULL;
  }
  // Drops the BAR's flag bits before the zero test; otherwise an unassigned 64-bit BAR, reading
  // 0x4, would pass as an address.
  Base -= Base % 16;
  if (Base == 0) {
    return F; // unassigned: there is no device memory at 0
  }
  F.Copies[F.CopyCount++] = {Base + MacLowOffset, 4};
  F.Copies[F.CopyCount++] = {Base + MacHighOffset, 2};
  // Record bytes 1 to 4 and 5 to 6 take the two copies; these memory reads appear in Copies, not
  // in the trace.
  Board.Memory(Board.Context, Base + MacLowOffset, &F.Record[1], 4);
  Board.Memory(Board.Context, Base + MacHighOffset, &F.Record[5], 2);
  return F;
}

VOID ExpectLanQuery(const LanTokens &Tokens, const LanBoard &Board, LanQuery &Out) {
  Out = {};
  const PciLocation Uplink = {Facts::Uplink::Bus, Facts::Uplink::Device, Facts::Uplink::Function};
  const UINT8 LinkStatus =
      static_cast<UINT8>(Read(Board, Out.Trace, Uplink, Facts::Uplink::LinkStatusRegister, 1));
  Out.Resets = UplinkResets(LinkStatus); // the query goes on without waiting

  Out.Bridge = ExpectedLanBridge(Tokens);
  Out.Reads[Out.ReadCount++] = {Facts::Token::LanBridgeLocator,
                                Facts::Token::LanBridgeLocatorWidth};
  if (Out.Bridge.BusSet >= 0) {
    Out.Reads[Out.ReadCount++] = {Facts::Token::LanBusSets[Out.Bridge.BusSet],
                                  Facts::Token::LanBusSetWidth};
  }
  const PciLocation Bridge = LocationOf(Out.Bridge.Bdf);
  Out.Subordinate = static_cast<UINT8>(Read(Board, Out.Trace, Bridge, SubordinateBusRegister, 1));
  Out.Secondary = static_cast<UINT8>(Read(Board, Out.Trace, Bridge, SecondaryBusRegister, 1));

  // Down from the subordinate bus to the first that answers; the secondary
  // bus is where the scan ends and is never probed.
  unsigned Bus = Out.Subordinate;
  // With subordinate 5 and secondary 2, silence probes 5, 4, 3 and leaves Bus at 2; a subordinate
  // not above the secondary is kept without a probe.
  for (; Bus > Out.Secondary; Bus--) {
    Out.Probed[Out.ProbeCount++] = static_cast<UINT8>(Bus);
    // Only the vendor ID's low byte is read, so 0xFF there counts as no answer.
    if (Read(Board, Out.Trace, {static_cast<UINT8>(Bus), 0, 0}, VendorDeviceRegister, 1) != 0xFF) {
      break;
    }
  }
  Out.Bus = static_cast<UINT8>(Bus);
  // Function 1 is tried even when function 0 is absent.
  for (UINT8 Function = 0; Function < 2; Function++) {
    Out.Functions[Function] = ExpectedLanFunction(Board, {Out.Bus, 0, Function}, Out.Trace);
  }
}

} // namespace Oracle

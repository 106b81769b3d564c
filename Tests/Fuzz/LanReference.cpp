// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "LanReference.h"

#include "Invariant.h"

#include <BoardFacts.h>

#include <cstring>

namespace Fuzz {
namespace {

using namespace Facts::Lan;

// Width is in bytes: 2 gives (1 << 16) - 1 = 0xFFFF. Four is handled apart because shifting a
// 32-bit value by 32 is undefined.
UINT32 AllOnes(UINT8 Width) { return Width == 4 ? 0xFFFFFFFF : (1u << (8 * Width)) - 1; }

// The harness's images answer the oracle; a register the images do not hold
// is a fault in the harness, not in the driver.
UINT32 ConfigOf(const VOID *Context, Oracle::PciLocation At, UINT16 Register, UINT8 Width) {
  // Context is the Topology that ReferenceQuery passes in. A function it does not hold reads as
  // all ones, as an absent PCI function does.
  const FunctionImage *F = static_cast<const Topology *>(Context)->Find(At);
  if (F == nullptr) {
    return AllOnes(Width);
  }
  switch (Register) {
  case VendorDeviceRegister:
    // The mask lets one stored value answer reads of different widths: 0x12FF read as one byte
    // gives 0xFF.
    return F->VendorDevice & AllOnes(Width);
  case CommandRegister:
    return F->Command;
  case Bar0Register:
    return F->Bar0;
  case Bar1Register:
    return F->Bar1;
  case SecondaryBusRegister:
    return F->Secondary;
  case SubordinateBusRegister:
    return F->Subordinate;
  case Facts::Uplink::LinkStatusRegister:
    // The link status is optional; a function without one falls through to the Fail below.
    if (F->LinkStatus) {
      return *F->LinkStatus;
    }
    break;
  default:
    break;
  }
  Fail("harness: the oracle read register 0x%02x of %02x:%02x.%x, which the images lack", Register,
       At.Bus, At.Device, At.Function);
}

VOID MemoryOf(const VOID *Context, UINT64 Address, UINT8 *Into, UINTN Count) {
  for (const auto &[At, F] : static_cast<const Topology *>(Context)->Functions) {
    const std::optional<UINT64> Base = MemoryWindow(F);
    // Testing Address against the base first keeps the unsigned subtraction from wrapping.
    if (!Base || Address < *Base || Address - *Base >= Fake::DeviceWindowSize) {
      continue;
    }
    const UINT64 Offset = Address - *Base;
    // Maps the two device offsets to bytes 0 and 4 of Registers, with 8 standing for any other
    // offset. The check below refuses 8 and limits Count to 4, so the copy never goes past byte 7.
    const UINTN Register = Offset == Facts::Lan::MacLowOffset    ? 0
                           : Offset == Facts::Lan::MacHighOffset ? 4
                                                                 : 8;
    Require(Register < 8 && Count <= 4, "harness: a copy from +0x%llx of %02x:%02x.%x's window",
            Offset, At.Bus, At.Device, At.Function);
    std::memcpy(Into, &F.Registers[Register], Count);
    return;
  }
  Fail("harness: the oracle copied from 0x%llx, in no function's window", Address);
}

} // namespace

LanExpectation ReferenceQuery(const LanTokens &Tokens, Topology &Images) {
  static Oracle::LanQuery Query; // large; one at a time
  // The same Images answers both callbacks, and it is changed only after the oracle has finished,
  // so the whole prediction sees the state before the query.
  Oracle::ExpectLanQuery(Tokens, {&Images, ConfigOf, MemoryOf, nullptr}, Query);

  LanExpectation E;
  for (UINTN I = 0; I < Query.Trace.Count; I++) {
    const Oracle::ConfigAccess &A = Query.Trace.Accesses[I];
    E.Accesses.push_back({A.At, A.Register, A.Width, A.Write, A.Value});
  }
  for (UINTN I = 0; I < Query.ReadCount; I++) {
    E.PcdReads.push_back({Query.Reads[I].Token, Query.Reads[I].Width});
  }
  // A predicted reset is exactly one port write; otherwise the list stays empty and the driver may
  // write none.
  if (Query.Resets) {
    E.Ports.push_back({Facts::Uplink::ResetPort, Facts::Uplink::HardReset});
  }
  for (UINTN Fn = 0; Fn < 2; Fn++) {
    const Oracle::LanFunction &F = Query.Functions[Fn];
    for (UINTN I = 0; I < F.CopyCount; I++) {
      E.Copies.push_back({F.Copies[I].Source, F.Copies[I].Length});
    }
    std::memcpy(E.Records[Fn], F.Record, sizeof(F.Record));
    // Carries the command over to the next query. Without this, a repeated query would be
    // predicted to start from the old bits, while the fake device already holds the new ones.
    if (F.CommandWritten) {
      Images.Find(F.At)->Command = F.Command;
    }
  }
  return E;
}

} // namespace Fuzz

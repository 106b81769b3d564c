// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Topology.h"

#include <StandardLayout.h>

#include <algorithm>

namespace Fuzz {
namespace {

constexpr UINT64 Window = Fake::DeviceWindowSize;
// The last 16-byte-aligned base whose whole window still fits below 2^64. A window of 0x1000
// bytes, for example, would give 0xFFFFFFFFFFFFF000.
constexpr UINT64 HighestBase = (~0ULL - Window + 1) & ~0xFULL; // a window never wraps

VOID SetBars(FunctionImage &F, BarKind Kind, UINT64 Base) {
  if (Kind == BarKind::Memory64 || Kind == BarKind::Memory64Prefetchable) {
    Base = std::min(Base, HighestBase);
  }
  // The low bits of a BAR are type flags, so each case clears them before setting its own. Base
  // 0x123456789 as Memory64 gives Bar0 0x23456784 and Bar1 0x1.
  const UINT32 Low = static_cast<UINT32>(Base);
  F.Bar1 = static_cast<UINT32>(Base >> 32); // after a 32-bit BAR0: a BAR the driver must not read
  switch (Kind) {
  case BarKind::Memory32:
    F.Bar0 = Low & ~0xFu;
    break;
  case BarKind::Memory32Prefetchable:
    F.Bar0 = (Low & ~0xFu) | 0x8;
    break;
  case BarKind::Memory64:
    F.Bar0 = (Low & ~0xFu) | 0x4;
    break;
  case BarKind::Memory64Prefetchable:
    F.Bar0 = (Low & ~0xFu) | 0xC;
    break;
  case BarKind::Io:
    // An I/O BAR has only two flag bits, so the port base keeps bits 2 and 3, which a memory BAR
    // would lose.
    F.Bar0 = (Low & ~0x3u) | 0x1;
    break;
  case BarKind::Unassigned32:
    F.Bar0 = 0;
    break;
  default:
    // Unassigned64: a 64-bit type with a zero address in both halves. Bit 3 of Base still chooses
    // whether it is marked prefetchable.
    F.Bar0 = 0x4 | (Low & 0x8), F.Bar1 = 0;
    break;
  }
}

// Subtracts the smaller from the larger so the unsigned difference cannot wrap. Bases exactly one
// window apart do not overlap.
bool Overlaps(UINT64 A, UINT64 B) { return (A > B ? A - B : B - A) < Window; }

// Shifts each window up by whole windows until it overlaps none before it.
VOID SeparateWindows(Topology &T) {
  std::vector<UINT64> Placed;
  // The map's key order decides who moves: a function keeps its base unless it collides with one
  // at an earlier location.
  for (auto &[At, F] : T.Functions) {
    std::optional<UINT64> Base = MemoryWindow(F);
    const bool Wide = (F.Bar0 & 0x4) != 0;
    while (Base && std::any_of(Placed.begin(), Placed.end(),
                               [&](UINT64 P) { return Overlaps(P, *Base); })) {
      UINT64 Next = *Base + Window;
      // A 64-bit base that passes HighestBase restarts near the bottom of the address space, and a
      // 32-bit base wraps within 4 GiB because its BAR has no upper half. Should the result be
      // zero, MemoryWindow yields nothing and the loop ends with the function unmapped.
      Next = Wide ? (Next > HighestBase ? Next - HighestBase : Next) : (Next & 0xFFFFFFF0ULL);
      // Keeps the type flags while replacing the address. The OR needs the low four bits of Next
      // clear, so Window has to be a multiple of 16.
      F.Bar0 = (F.Bar0 & 0xF) | static_cast<UINT32>(Next);
      if (Wide) {
        F.Bar1 = static_cast<UINT32>(Next >> 32);
      }
      Base = MemoryWindow(F);
    }
    if (Base) {
      Placed.push_back(*Base);
    }
  }
}

// The function already at At, or a new one with identifier Id.
FunctionImage &FunctionAt(Topology &T, PciLocation At, UINT32 Id) {
  // try_emplace leaves an existing entry untouched, so a scenario device that landed here keeps
  // its own identifier, command and BARs.
  auto [It, New] = T.Functions.try_emplace(At);
  if (New) {
    It->second.VendorDevice = Id;
  }
  return It->second;
}

} // namespace

FunctionImage *Topology::Find(PciLocation At) {
  auto It = Functions.find(At);
  return It != Functions.end() ? &It->second : nullptr;
}

const FunctionImage *Topology::Find(PciLocation At) const {
  return const_cast<Topology *>(this)->Find(At);
}

std::optional<UINT64> MemoryWindow(const FunctionImage &F) {
  if ((F.Bar0 & 0x1) != 0) {
    return std::nullopt;
  }
  UINT64 Base = F.Bar0 & ~0xFULL;
  // Bar1 belongs to the address only when the type bits say 64-bit. After a 32-bit BAR0 it may
  // hold a leftover value from SetBars, which is ignored here.
  if ((F.Bar0 & 0x6) == 0x4) {
    Base |= static_cast<UINT64>(F.Bar1) << 32;
  }
  return Base != 0 ? std::optional<UINT64>(Base) : std::nullopt;
}

Topology BuildTopology(const LanInputs &In, std::optional<PciLocation> BridgeAt, UINT8 AcpiControl,
                       UINT16 AcpiBase) {
  Topology T;
  for (const DevicePlan &D : In.Devices) {
    // The cast wraps the bus number at 256: secondary 0xFE with offset 3 gives bus 0x01.
    const UINT8 Bus = static_cast<UINT8>(In.Secondary + D.BusOffset);
    for (UINT8 Fn = 0; Fn < 2; Fn++) {
      if ((D.Functions >> Fn & 1) == 0) {
        continue;
      }
      const FunctionPlan &S = D.Function[Fn];
      FunctionImage F;
      F.VendorDevice = S.VendorDevice;
      F.Command = S.Command;
      SetBars(F, static_cast<BarKind>(S.Bar % static_cast<UINT8>(BarKind::Count)), S.Base);
      std::copy(std::begin(S.Registers), std::end(S.Registers), F.Registers);
      // Assignment replaces, so when two plans land on the same bus the later one wins for each
      // function it has present.
      T.Functions[{Bus, 0, Fn}] = F;
    }
  }
  if (BridgeAt) {
    FunctionImage &Bridge = FunctionAt(T, *BridgeAt, Standard::BridgeVendorDevice);
    Bridge.Secondary = In.Secondary;
    Bridge.Subordinate = In.Subordinate;
  }
  FunctionImage &Pmc = FunctionAt(T, PmcAt, Standard::PmcVendorDevice);
  Pmc.AcpiControl = AcpiControl;
  Pmc.AcpiBase = AcpiBase;
  // With the uplink marked absent, a device or bridge already at its location still gets the link
  // status register.
  if (In.UplinkAbsent == 0 || T.Find(UplinkAt) != nullptr) {
    FunctionAt(T, UplinkAt, Standard::UplinkVendorDevice).LinkStatus = In.LinkStatus;
  }
  SeparateWindows(T);
  return T;
}

VOID Topology::Load(Fake::PciModel &Pci) const {
  for (const auto &[At, F] : Functions) {
    Fake::PciFunction &P = Pci.Add(At, F.VendorDevice);
    P.Set16(Facts::Lan::CommandRegister, F.Command)
        .SetBars(F.Bar0, F.Bar1)
        .Set8(Facts::Lan::SecondaryBusRegister, F.Secondary)
        .Set8(Facts::Lan::SubordinateBusRegister, F.Subordinate);
    if (F.LinkStatus) {
      P.Set8(Facts::Uplink::LinkStatusRegister, *F.LinkStatus);
    }
    // BuildTopology sets AcpiBase and AcpiControl together, so testing one is enough before
    // reading both.
    if (F.AcpiBase) {
      P.Set16(0x40, *F.AcpiBase).Set8(0x44, *F.AcpiControl);
    }
    if (MemoryWindow(F)) { // only a mapped window has device memory to copy from
      const UINT8 *R = F.Registers;
      P.SetDeviceBytes(Facts::Lan::MacLowOffset, {R[0], R[1], R[2], R[3]});
      P.SetDeviceBytes(Facts::Lan::MacHighOffset, {R[4], R[5], R[6], R[7]});
    }
  }
}

} // namespace Fuzz

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "SeedScenarios.h"

#include <BoardFacts.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace Seeds {

using Fuzz::BarKind;
using Fuzz::LanInputs;
using Fuzz::LanScenario;
using Fuzz::OpCode;
namespace Locator = Facts::Locator;

LanInputs StandardLan() {
  LanInputs L;
  L.Locator = Standard::LanLocator;
  L.BusSets[0] = Standard::LanBusSet1;
  L.LinkStatus = Standard::UplinkSpeed;
  L.Placement = static_cast<UINT8>(Fuzz::BridgePlacement::Located);
  L.Secondary = Standard::LanSecondary;
  L.Subordinate = Standard::LanSubordinate;
  L.Devices = {LanDevice(Standard::LanBus - Standard::LanSecondary)};
  return L;
}

Fuzz::DevicePlan LanDevice(UINT8 BusOffset, BarKind Kind, UINT64 Base) {
  Fuzz::DevicePlan D;
  D.BusOffset = BusOffset;
  for (UINT8 Fn = 0; Fn < 2; Fn++) {
    Fuzz::FunctionPlan &F = D.Function[Fn];
    F.Bar = static_cast<UINT8>(Kind);
    F.Base = Base + (Standard::LanBar[Fn] - Standard::LanBar[0]);
    std::copy(std::begin(Standard::LanMac[Fn]), std::end(Standard::LanMac[Fn]), F.Registers);
    std::copy(std::begin(Standard::MacHighTail), std::end(Standard::MacHighTail), F.Registers + 6);
  }
  return D;
}

Fuzz::Op Do(OpCode Code, UINT8 Arg, UINT64 Value) { return {static_cast<UINT8>(Code), Arg, Value}; }

namespace {

LanScenario With(LanInputs L, std::vector<Fuzz::Op> Ops = {}) {
  return {std::move(L), std::move(Ops)};
}

// The alternate layout: selector 2, byte index 1, flag bit 56; the bus comes
// from byte 3 and the device number may be swapped.
LanInputs Alternate(UINT16 Bdf, UINT8 Field) {
  LanInputs L = StandardLan();
  L.Locator = 2u << Locator::SelectorShift | Locator::AlternateIndex << Locator::IndexShift | Bdf;
  L.BusSets[1] = (1ULL << Locator::AlternateFlagBit) |
                 (static_cast<UINT64>(Field) << Locator::AlternateFieldShift) |
                 (0x05ULL << 8 * Locator::AlternateBusByte) | (0x09ULL << 8);
  return L;
}

} // namespace

Named<LanScenario> LanSeeds() {
  Named<LanScenario> Out;
  // Queried twice: the second call finds the command bits already set.
  Out.push_back({"standard", With(StandardLan(), {Do(OpCode::QueryLan)})});
  for (UINT8 Shift : {0x5, 0xA, 0xF}) { // records off their word boundary
    LanInputs L = StandardLan();
    L.BufferShift = Shift;
    Out.push_back({"buffers-shifted-" + std::to_string(Shift & 3), With(L)});
  }

  LanInputs L = StandardLan();
  L.LinkStatus = 0xF2; // speed 2 whatever the upper bits; then 10, whose low three bits are 2
  Out.push_back(
      {"link-speed-2-resets", With(L, {Do(OpCode::SetLinkStatus, 0x0A), Do(OpCode::QueryLan)})});

  for (auto [Name, Locator] :
       {std::pair{"selector-0", 0x000200E0u}, std::pair{"selector-5", 0x005200E0u},
        std::pair{"selector-15", 0x00F200E0u}, std::pair{"index-6", 0x001600E0u}}) {
    L = StandardLan();
    L.Locator = Locator; // the bridge stays at the locator's own 00:1c.0
    Out.push_back({Name, With(L)});
  }
  for (UINT16 Bdf : {0x0000, 0x0008, 0x0010, 0x0018}) {
    char Name[32];
    std::snprintf(Name, sizeof(Name), "alternate-swap-%04x", Bdf);
    Out.push_back({Name, With(Alternate(Bdf, 3))});
  }
  Out.push_back({"alternate-field-4-no-swap", With(Alternate(0x0008, 4))});
  Out.push_back({"alternate-function-1-no-swap", With(Alternate(0x0001, 0))});
  L = Alternate(0x00E0, 0);
  // Flag set but byte index 2: the plain layout.
  L.Locator = 2u << Locator::SelectorShift | 2u << Locator::IndexShift | 0x00E0;
  Out.push_back({"alternate-flag-other-index", With(L)});

  L = StandardLan();
  L.Devices = {LanDevice(0)}; // nothing above the secondary bus answers
  Out.push_back({"scan-falls-to-secondary", With(L)});
  L = StandardLan();
  L.Secondary = 6, L.Subordinate = 6;
  L.Devices = {LanDevice(0)};
  Out.push_back({"scan-empty-range", With(L)});
  L = StandardLan();
  L.Placement = static_cast<UINT8>(Fuzz::BridgePlacement::Missing);
  L.Devices = {LanDevice(0xFD)}; // bus 0xff, what a missing bridge's bus numbers lead to
  Out.push_back({"missing-bridge", With(L)});
  L = StandardLan();
  L.Devices = {LanDevice(2), LanDevice(1)};
  L.Devices[0].Function[0].VendorDevice = 0x12FF; // a low byte of 0xff: the scan passes it by
  L.Devices[1].Functions = 1;                     // function 1 absent
  Out.push_back({"scan-skips-ff-function-1-absent", With(L)});
  L = StandardLan();
  L.Devices = {LanDevice(0)}; // on the secondary bus, read without a probe
  L.Devices[0].Function[0].VendorDevice = 0xFFFFFFFF;
  Out.push_back({"function-0-all-ones", With(L)});
  L = StandardLan();
  L.Devices[0].Function[0].Command = 0x0002; // memory space on: left alone
  L.Devices[0].Function[1].Command = 0x0004; // bus master on: left alone
  Out.push_back({"command-bits-kept", With(L)});

  for (auto [Name, Kind, Base] :
       {std::tuple{"bar-memory32", BarKind::Memory32, 0xF7C00000ULL},
        std::tuple{"bar-memory32-prefetchable", BarKind::Memory32Prefetchable, 0x80000000ULL},
        std::tuple{"bar-memory64-prefetchable", BarKind::Memory64Prefetchable, 0x4000000000ULL},
        std::tuple{"bar-io", BarKind::Io, 0xE000ULL},
        std::tuple{"bar-unassigned32", BarKind::Unassigned32, 0x1234500000ULL},
        std::tuple{"bar-unassigned64", BarKind::Unassigned64, 0ULL}}) {
    L = StandardLan();
    L.Devices = {LanDevice(1, Kind, Base)};
    Out.push_back({Name, With(L)});
  }

  Out.push_back({"tokens-change-between-calls",
                 With(StandardLan(), {Do(OpCode::SetLocator, 0, 0x003100E0),
                                      Do(OpCode::SetBusSet, 2, 0x0300), Do(OpCode::QueryLan),
                                      Do(OpCode::SetLinkStatus, 0x02), Do(OpCode::QueryLan)})});
  return Out;
}

} // namespace Seeds

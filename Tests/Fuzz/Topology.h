// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The PCI functions a scenario describes, as the harness's own record of
// every register the driver may touch. The fake's PCI model is loaded from
// it; the reference model reads it.
#pragma once
#include "Scenario.h"

#include <BoardFacts.h>
#include <LanOracle.h>
#include <PciModel.h>

#include <map>
#include <optional>

namespace Fuzz {

using Fake::PciLocation;

inline constexpr PciLocation PmcAt = {Facts::Acpi::PmcBus, Facts::Acpi::PmcDevice,
                                      Facts::Acpi::PmcFunction};
inline constexpr PciLocation UplinkAt = {Facts::Uplink::Bus, Facts::Uplink::Device,
                                         Facts::Uplink::Function};
// Registers of one present function. Every function answers the identifier,
// command, BAR0/BAR1 and bus-number registers; only the uplink has the link
// status and only the power-management controller the ACPI registers, so an
// access anywhere else is a fault in the model.
struct FunctionImage {
  UINT32 VendorDevice = 0;
  UINT16 Command = 0;
  UINT32 Bar0 = 0;
  UINT32 Bar1 = 0;
  UINT8 Secondary = 0;
  UINT8 Subordinate = 0;
  std::optional<UINT8> LinkStatus;
  std::optional<UINT16> AcpiBase;
  std::optional<UINT8> AcpiControl;
  UINT8 Registers[8] = {}; // device memory: address-low, then address-high register
};

struct Topology {
  std::map<PciLocation, FunctionImage> Functions;

  FunctionImage *Find(PciLocation At);
  const FunctionImage *Find(PciLocation At) const;
  VOID Load(Fake::PciModel &Pci) const;
};

// Where a function's BAR0 (and BAR1 for a 64-bit BAR) decodes memory, if it does.
std::optional<UINT64> MemoryWindow(const FunctionImage &Function);

using Oracle::LocationOf;

// Devices first, then the bridge at BridgeAt (if any), the power-management
// controller and the uplink, each merged into a function already there.
// Memory windows are moved apart so no two overlap, as enumeration leaves them.
Topology BuildTopology(const LanInputs &In, std::optional<PciLocation> BridgeAt, UINT8 AcpiControl,
                       UINT16 AcpiBase);

} // namespace Fuzz

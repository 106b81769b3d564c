// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A complete, ordinary board: the firmware protocols the driver needs at load,
// every token it reads, the power-management controller, the uplink root port,
// and the LAN bridge with a two-function network device below it. Tests and
// fuzzers start from it and change what they look at.
#pragma once
#include "FakeFirmware.h"
#include "StandardLayout.h"

#include <BoardFacts.h>

namespace Fake::Board {

inline constexpr PciLocation Pmc = {Facts::Acpi::PmcBus, Facts::Acpi::PmcDevice,
                                    Facts::Acpi::PmcFunction};
inline constexpr PciLocation Uplink = {Facts::Uplink::Bus, Facts::Uplink::Device,
                                       Facts::Uplink::Function};
inline constexpr UINT8 UplinkSpeed = Standard::UplinkSpeed;

inline constexpr UINT32 LanLocator = Standard::LanLocator;
inline constexpr UINT64 LanBusSet1 = Standard::LanBusSet1;
inline constexpr PciLocation LanBridge = {Standard::BridgeBus, Standard::BridgeDevice, 0};
inline constexpr UINT8 LanSecondary = Standard::LanSecondary;
inline constexpr UINT8 LanSubordinate = Standard::LanSubordinate;
inline constexpr UINT8 LanBus = Standard::LanBus;
using Standard::LanBar;
using Standard::LanMac;

// Builds the board into Firmware: installs the PCD and register-access
// protocols and sets every token and register the load and the LAN query use.
VOID Build(FakeFirmware &Firmware);

// One LAN function of the standard device at At, with BAR0 at Base and the
// address Mac.
PciFunction &AddLanFunction(FakeFirmware &Firmware, PciLocation At, UINT64 Base,
                            const UINT8 (&Mac)[6]);

} // namespace Fake::Board

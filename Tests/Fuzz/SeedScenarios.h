// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Hand-made scenarios for the seed corpus, by name.
#pragma once
#include "DriverScenario.h"

#include <string>
#include <utility>
#include <vector>

namespace Seeds {

template <typename Scenario> using Named = std::vector<std::pair<std::string, Scenario>>;

Named<Fuzz::LanScenario> LanSeeds();
Named<Fuzz::DriverScenario> DriverSeeds();

// The standard board (StandardLayout.h) as the LAN inputs give it.
Fuzz::LanInputs StandardLan();
// The standard network device at secondary + BusOffset, BAR0 of Kind at Base
// (function 1 as far above it as on the standard board).
Fuzz::DevicePlan LanDevice(UINT8 BusOffset, Fuzz::BarKind Kind = Fuzz::BarKind::Memory64,
                           UINT64 Base = Standard::LanBar[0]);
Fuzz::Op Do(Fuzz::OpCode Code, UINT8 Arg = 0, UINT64 Value = 0);

} // namespace Seeds

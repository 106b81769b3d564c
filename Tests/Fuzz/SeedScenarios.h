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

// The ordinary board: locator selector 1, byte 2 of bus set 1 gives bus 1 for
// the bridge at 01:1c.0; secondary 2, subordinate 4; the device on bus 3.
Fuzz::LanInputs StandardLan();
// A two-function network device at secondary + BusOffset, BAR0 of Kind at Base
// (function 1 at Base + 4 MiB).
Fuzz::DevicePlan LanDevice(UINT8 BusOffset, Fuzz::BarKind Kind = Fuzz::BarKind::Memory64,
                           UINT64 Base = 0x0000006000000000ULL);
Fuzz::Op Do(Fuzz::OpCode Code, UINT8 Arg = 0, UINT64 Value = 0);

} // namespace Seeds

// An independent model of the onboard LAN lookup: from the tokens and the
// harness's own register images it predicts every configuration access,
// token read, device-memory copy and port write of one query, and the two
// records. It is written from the board's design, not from the driver.
#pragma once
#include "Topology.h"

#include <FakeFirmware.h>

namespace Fuzz {

struct LanTokens {
  UINT32 Locator = 0;
  UINT64 BusSets[4] = {}; // selectors 1 to 4
};

struct BridgeLookup {
  UINT16 Bdf;                    // bus 8-15, device 3-7, function 0-2
  std::optional<UINTN> SetToken; // the bus-set token read, if any
};
BridgeLookup ReferenceBridge(const LanTokens &Tokens);

struct LanExpectation {
  std::vector<Fake::ConfigAccess> Accesses;
  std::vector<Fake::PcdRead> PcdReads;
  std::vector<Fake::DeviceCopy> Copies;
  std::vector<Fake::PortWrite> Ports;
  UINT8 Records[2][7] = {}; // function 0 (at First + 3), function 1 (at Second)
};

// One query against Images; the command writes it predicts are applied to
// Images as the hardware would keep them.
LanExpectation ReferenceQuery(const LanTokens &Tokens, Topology &Images);

} // namespace Fuzz

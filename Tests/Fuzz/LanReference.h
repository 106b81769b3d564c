// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The onboard LAN query as the oracle predicts it against the harness's own
// register images: every configuration access, token read, device-memory
// copy and port write of one query, and the two records.
#pragma once
#include "Topology.h"

#include <FakeFirmware.h>
#include <LanOracle.h>

namespace Fuzz {

using LanTokens = Oracle::LanTokens;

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

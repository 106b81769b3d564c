// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The LAN query under test: builds a scenario's PCI topology and tokens into
// the fake firmware, calls entry 4 with fenced buffers, and holds every
// effect of the call to the reference model.
#pragma once
#include "LanReference.h"

#include <PackageProtocols.h>

namespace Fuzz {

class LanBench {
public:
  LanBench(Fake::FakeFirmware &Fw, const LanInputs &In, UINT8 AcpiControl, UINT16 AcpiBase);

  VOID Query(BOARD_SERVICES_GET_ONBOARD_LAN_ADDRESSES Entry);

  // Changes between calls: the driver must read them afresh.
  VOID SetLocator(UINT32 Value);
  VOID SetLinkStatus(UINT8 Value);
  VOID SetBusSet(UINTN Index, UINT64 Value);

private:
  VOID CheckRecords(const UINT8 *Actual, const UINT8 (&Expected)[7], const char *Which);

  Fake::FakeFirmware &Fw;
  LanTokens Tokens;
  Topology Images;
  UINT8 BufferShift;
};

} // namespace Fuzz

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The driver as the units of a normal boot see it: started once, on first
// need, with the chipset's ACPI decoding turned off just before, so that the
// start shows the decode check on real registers.
#pragma once
#include <PackageProtocols.h>

#include "AcpiChipset.h"
#include "WatchedLoad.h"

struct ResidentDriver {
  WatchedLoad Load;
  AcpiState Firmware;   // as the firmware left the LPC bridge
  AcpiState BeforeLoad; // decoding turned off
  AcpiState AfterLoad;  // what the driver's start made of it
  AcpiState Restored;   // the firmware's state put back
};

const ResidentDriver &RequireDriver();

// Units that load the driver themselves need a boot where it is not resident.
bool CheckNoResidentDriver();

// The published protocol, or null.
BOARD_SERVICES_PROTOCOL *LocateBoardServices();

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The q35 chipset as this board's platform code reaches it: the memory-mapped
// configuration space that its host bridge decodes (the LPC bridge's ACPI
// registers are the kit's, Kit/LpcAcpi.h).
#pragma once
#include <Uefi/UefiBaseType.h>

#include "Kit/EcamConfig.h"

// Base of the memory-mapped configuration space from the host bridge's
// PCIEXBAR register, read through the legacy configuration ports (they work
// from the first instruction on). 0 when decoding is off.
UINT64 Q35EcamBase();

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board's network ports are modelled by two-function display devices: an
// address is planted in each function's memory where a network controller
// keeps its own (Facts::Lan::MacLowOffset and MacHighOffset into BAR0's
// memory), for the board services driver to find.
#pragma once
#include "Kit/EcamConfig.h"

// Where BAR0 (with BAR1 above it when BAR0 is a 64-bit BAR) decodes memory;
// 0 for an I/O BAR or one not assigned.
UINT64 LanMemoryBase(UINT64 Ecam, PciLocation Function);

struct LanPlantOptions {
  // Non-zero: the bytes after each part, up to 8 from its start, are set to
  // this, so that a copy longer than the register shows; a byte of the other
  // part is never one of them.
  UINT8 Guard = 0;
  // Puts the command register back after the writes (memory decoding is
  // turned on for them); otherwise decoding stays on.
  bool RestoreCommand = true;
};

// Writes Mac into Function's memory at Base. True when it reads back.
bool PlantLanAddress(UINT64 Ecam, PciLocation Function, UINT64 Base, const UINT8 *Mac,
                     LanPlantOptions Options);

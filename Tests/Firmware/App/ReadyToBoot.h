// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Signals the ready-to-boot group as the boot manager would, through an event
// of the units' own in it.
#pragma once

// True when the units' own event saw this signal.
bool SignalReadyToBoot();

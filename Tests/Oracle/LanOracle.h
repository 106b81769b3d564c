// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The onboard LAN query: from the locator, the bus sets and what the board's
// configuration space and device memory answer, every configuration access
// the query makes (in order), the reset decision, the bridge, the buses
// probed, the bus chosen, both records and the copies behind them.
#pragma once
#include "OracleTypes.h"

namespace Oracle {

// Bus 8-15, device 3-7, function 0-2.
PciLocation LocationOf(UINT16 Bdf);

// What the board answers, read as it stands before the query.
struct LanBoard {
  const VOID *Context;
  // Width bytes (1, 2 or 4) of register Register at At; all ones where no
  // function answers.
  UINT32 (*Config)(const VOID *Context, PciLocation At, UINT16 Register, UINT8 Width);
  // Count bytes of device memory at Address, as it reads after the writes
  // the board has been told of.
  VOID (*Memory)(const VOID *Context, UINT64 Address, UINT8 *Into, UINTN Count);
  // Told of each write the query makes, in order; null when nothing the
  // query reads later depends on them.
  VOID (*Written)(const VOID *Context, PciLocation At, UINT16 Register, UINT8 Width, UINT32 Value);
};

struct LanTokens {
  UINT32 Locator;
  UINT64 BusSets[4]; // selectors 1 to 4
};

struct LanBridge {
  UINT16 Bdf;
  int BusSet; // index (0-3) of the bus set read; -1 when none is
};
LanBridge ExpectedLanBridge(const LanTokens &Tokens);

// Whether a link-status byte makes the query reset the board.
bool UplinkResets(UINT8 LinkStatus);

struct ConfigAccess {
  PciLocation At;
  UINT16 Register;
  UINT8 Width; // bytes
  bool Write;
  UINT32 Value; // read or written
  bool operator==(const ConfigAccess &) const = default;
};

// A query reads the uplink and the bridge's two bus numbers, probes up to 255
// buses and makes up to five accesses at each function (one the command write).
inline constexpr UINTN MaxLanAccesses = 1 + 2 + 255 + 2 * 5;

struct AccessTrace {
  ConfigAccess Accesses[MaxLanAccesses];
  UINTN Count;
};

struct DeviceCopy {
  UINT64 Source;
  UINTN Length;
};

struct LanFunction {
  PciLocation At;
  UINT8 Record[7];
  bool CommandWritten;
  UINT16 Command; // the value written, when it is
  bool Bar1Read;
  DeviceCopy Copies[2]; // address-low, then address-high
  UINTN CopyCount;
};

// One function's record, its accesses appended to Trace.
LanFunction ExpectedLanFunction(const LanBoard &Board, PciLocation At, AccessTrace &Trace);

struct LanQuery {
  bool Resets;
  TokenRead Reads[2]; // the locator, then the bus set if one is read
  UINTN ReadCount;
  LanBridge Bridge;
  UINT8 Secondary;
  UINT8 Subordinate;
  UINT8 Probed[255]; // buses probed, in order
  UINTN ProbeCount;
  UINT8 Bus; // where both functions are read
  LanFunction Functions[2];
  AccessTrace Trace;
};

// One call of entry 4. The command writes it predicts are only told to the
// board: a caller that queries again applies them itself.
VOID ExpectLanQuery(const LanTokens &Tokens, const LanBoard &Board, LanQuery &Out);

} // namespace Oracle

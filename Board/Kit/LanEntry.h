// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Entry 4 of the board services protocol, called the way a consumer on this
// board would: buffers with room around the two records, which must stay as
// they were.
#pragma once
#include <BoardFacts.h>
#include <PackageProtocols.h>

inline constexpr UINT8 LanGuard = 0xC3;

struct LanBuffers {
  UINT8 First[16];  // function 0 record inside; the bytes around it are guards
  UINT8 Second[16]; // function 1 record at +0

  const UINT8 *Record0() const { return First + Facts::Lan::FirstRecordOffset; }
  const UINT8 *Record1() const { return Second; }
};

// Fills both buffers with guards and calls entry 4 of Services. Returns its
// status, or EFI_NOT_FOUND when Services is null.
EFI_STATUS CallLanEntry(BOARD_SERVICES_PROTOCOL *Services, LanBuffers &Buffers);

// True when every byte outside the two 7-byte records is still a guard.
bool LanGuardsIntact(const LanBuffers &Buffers);

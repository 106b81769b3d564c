// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Configuration-database tokens this driver reads, with the width each is read at.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr UINTN PcdPcieConfigBase = 107;   // 64-bit: memory-mapped configuration base
inline constexpr UINTN PcdLanBridgeLocator = 96;  // 32-bit: packed LAN bridge location
inline constexpr UINTN PcdBoardVariantFlag = 131; // 8-bit: zero or non-zero

// 64-bit bus sets, for locator selectors 1 to 4.
inline constexpr UINT8 LanBusSetTokens[4] = {111, 90, 7, 48};

// A resource locator (32-bit) holding 0 or this marker means "not on this board".
inline constexpr UINT32 ResourceAbsentMarker = 0x88888888;

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A board option for a debugger on the emulator's gdbstub: the board stops
// the boot where the board services driver is loaded but has not run yet,
// until the debugger, having placed its breakpoints, releases it.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <BoardFacts.h>

// The firmware configuration item that asks for the stop (any value).
inline constexpr const char *DebugWaitItem = Facts::Board::DebugWaitItem;

// Reads the option; call once, at the platform driver's start, with the
// platform driver's own image handle.
void ReadDebugWaitOption(EFI_HANDLE PlatformImage);

// With the option set: says where both drivers sit and where the release
// flag is, then spins until the debugger sets the flag. Otherwise returns at
// once.
void WaitForDebugger(UINTN DriverBase);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board's account of the boot, one line per call on COM1. The console
// does not exist yet while drivers are dispatched, and later the firmware's
// own terminal output shares the port, so every line carries a prefix that
// a reader can find it by.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr char BoardLogPrefix[] = "[board] ";

// printf-like: %s %c %u %x with an optional 0-padded width; 'l' modifiers
// select 64-bit arguments.
void Log(const char *Format, ...);

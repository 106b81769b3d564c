// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Output on COM1. Writing the UART directly works whether or not the
// firmware's console is up, and a firmware crash cannot swallow lines that
// were already written.
#pragma once
#include <Uefi/UefiBaseType.h>

// printf subset: %s %c %d %u %x %llu %llx, with an optional zero-padded width.
[[gnu::format(printf, 1, 2)]] void Print(const char *Format, ...);
void VPrint(const char *Format, __builtin_va_list Args);

// Writes a 6-byte address as xx:xx:xx:xx:xx:xx.
void PrintMac(const UINT8 *Address);

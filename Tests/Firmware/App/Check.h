// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// One line per check on the console, tallied for the closing line.
#pragma once
#include <Uefi/UefiBaseType.h>

void CheckBeginUnit(const char *Name);

// Prints "ok   unit: message" or "FAIL unit: message"; returns Ok.
[[gnu::format(printf, 2, 3)]] bool Check(bool Ok, const char *Format, ...);

// Check that two values are equal, printing both on failure.
[[gnu::format(printf, 3, 4)]] bool CheckEq(UINT64 Have, UINT64 Want, const char *Format, ...);

// A line for the board report ("report: ..."); it is not a check.
[[gnu::format(printf, 1, 2)]] void Report(const char *Format, ...);

UINTN ChecksPassed();
UINTN ChecksFailed();

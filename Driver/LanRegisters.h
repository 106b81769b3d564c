// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Where the onboard network controller keeps its station address in the
// memory behind BAR0: the low four bytes and the high two, each its own
// register. Tests/Host/DriverConstantsTest.cpp holds both against the facts.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr UINTN MacLowOffset = 0x1E4440;
inline constexpr UINTN MacHighOffset = 0x1E44C0;

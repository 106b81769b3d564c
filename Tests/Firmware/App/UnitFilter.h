// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Reads the unit names for this boot from units.txt beside the application.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr UINTN UnitFilterCapacity = 1024;

// Fills Buffer with the file's text, zero-terminated. Returns false when there
// is no such file (then the default units run).
bool ReadUnitFilter(char (&Buffer)[UnitFilterCapacity]);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Configuration registers straight through the memory-mapped configuration
// space at Ecam: the board's own way in, independent of the register-access
// protocol that the driver goes through.
#pragma once
#include <PciLocation.h>
#include <Uefi/UefiBaseType.h>

using Facts::PciLocation;

UINT8 ConfigRead8(UINT64 Ecam, PciLocation At, UINT32 Register);
UINT16 ConfigRead16(UINT64 Ecam, PciLocation At, UINT32 Register);
UINT32 ConfigRead32(UINT64 Ecam, PciLocation At, UINT32 Register);
void ConfigWrite8(UINT64 Ecam, PciLocation At, UINT32 Register, UINT8 Value);
void ConfigWrite16(UINT64 Ecam, PciLocation At, UINT32 Register, UINT16 Value);

// The command register's memory-space decode bit, which the board sets while it
// plants an address. The registers themselves are named in the facts.
inline constexpr UINT16 PciCommandMemory = 0x0002;

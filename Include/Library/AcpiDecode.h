// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Start-up check that the power-management controller decodes its ACPI I/O block.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr UINTN AcpiBaseRegisterOffset = 0xFA040;    // bus 0, dev 31, fn 2, reg 0x40
inline constexpr UINTN AcpiControlRegisterOffset = 0xFA044; // bus 0, dev 31, fn 2, reg 0x44
inline constexpr UINT8 AcpiDecodeEnable = 0x80;
inline constexpr UINT16 AcpiDefaultIoBase = 0x0500;

// When decoding is off, places the block at AcpiDefaultIoBase and turns it on.
VOID CheckAcpiDecode();

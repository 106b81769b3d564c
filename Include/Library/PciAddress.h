// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// PCI configuration registers as memory, through the register-access protocol.
#pragma once
#include <Uefi/UefiBaseType.h>

// Address at which the named configuration register can be loaded and stored.
// Device, function and register are masked to 5, 3 and 12 bits; the segment
// is not encoded (this platform has one).
UINTN PciConfigAddress(UINT8 Segment, UINT8 Bus, UINT8 Device, UINT8 Function, UINT32 Register);

// The same for a function named by a packed bus/device/function word
// (bus 8-15, device 3-7, function 0-2).
UINTN PciConfigAddressBdf(UINT16 Bdf, UINT32 Register);

// The standard configuration registers the onboard LAN query reads.
inline constexpr UINT32 PciVendorDevice = 0x00;
inline constexpr UINT32 PciCommand = 0x04;
inline constexpr UINT16 PciCommandMemoryAndMaster = 0x0006;
inline constexpr UINT32 PciBar0 = 0x10;
inline constexpr UINT32 PciBar1 = 0x14;
inline constexpr UINT32 PciSecondaryBus = 0x19;   // of a bridge
inline constexpr UINT32 PciSubordinateBus = 0x1A; // of a bridge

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

// A function in configuration space, for the host tools that speak of functions
// rather than packed words. Ordered by bus, then device, then function.
struct PciLocation {
  UINT8 Bus;
  UINT8 Device;
  UINT8 Function;
  bool operator==(const PciLocation &) const = default;
  constexpr bool operator<(const PciLocation &Other) const { return Key() < Other.Key(); }
  constexpr UINT32 Key() const {
    return static_cast<UINT32>(Bus) << 16 | static_cast<UINT32>(Device) << 8 | Function;
  }
};

// The standard configuration registers the onboard LAN query reads.
inline constexpr UINT32 PciVendorDevice = 0x00;
inline constexpr UINT32 PciCommand = 0x04;
inline constexpr UINT16 PciCommandMemoryAndMaster = 0x0006;
inline constexpr UINT32 PciBar0 = 0x10;
inline constexpr UINT32 PciBar1 = 0x14;
inline constexpr UINT32 PciSecondaryBus = 0x19;   // of a bridge
inline constexpr UINT32 PciSubordinateBus = 0x1A; // of a bridge

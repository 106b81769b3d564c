// A complete, ordinary board: the firmware protocols the driver needs at load,
// every token it reads, the power-management controller, the uplink root port,
// and the LAN bridge with a two-function network device below it. Tests and
// fuzzers start from it and change what they look at.
#pragma once
#include "FakeFirmware.h"

#include <BoardFacts.h>

namespace Fake::Board {

inline constexpr PciLocation Pmc = {Facts::Acpi::PmcBus, Facts::Acpi::PmcDevice,
                                    Facts::Acpi::PmcFunction};
inline constexpr PciLocation Uplink = {Facts::Uplink::Bus, Facts::Uplink::Device,
                                       Facts::Uplink::Function};
inline constexpr UINT16 UplinkLinkStatus = Facts::Uplink::LinkStatusRegister;
inline constexpr UINT8 UplinkSpeed = 0x03; // not the code that resets

// Locator: selector 1, byte index 2 of bus set 1 (token 111), device 0x1C
// function 0, rebased onto bus 0x01 from that byte.
inline constexpr UINT32 LanLocator = 0x001200E0;
inline constexpr UINT64 LanBusSet1 = 0x0000000000013000ULL; // byte 2 is 0x01; byte 1 a decoy
inline constexpr PciLocation LanBridge = {0x01, 0x1C, 0};
inline constexpr UINT8 LanSecondary = 2;
inline constexpr UINT8 LanSubordinate = 4;
inline constexpr UINT8 LanBus = 3; // bus 4 is empty, so the scan stops one below it
inline constexpr UINT64 LanBar[2] = {0x0000006000000000ULL, 0x0000006000400000ULL};
inline constexpr UINT8 LanMac[2][6] = {{0x00, 0x1B, 0x21, 0x11, 0x22, 0x33},
                                       {0x00, 0x1B, 0x21, 0x11, 0x22, 0x34}};
inline constexpr UINT64 MacLowOffset = Facts::Lan::MacLowOffset;
inline constexpr UINT64 MacHighOffset = Facts::Lan::MacHighOffset;

// Builds the board into Firmware: installs the PCD and register-access
// protocols and sets every token and register the load and the LAN query use.
VOID Build(FakeFirmware &Firmware);

// One LAN function at LanBus: identifier, command 0, a 64-bit memory BAR at
// Base, and the MAC in its address registers (4 low bytes, then 2 of the
// high register, whose other two bytes are not part of the address).
PciFunction &AddLanFunction(FakeFirmware &Firmware, PciLocation At, UINT64 Base,
                            const UINT8 (&Mac)[6]);

// Sets every setup-item locator token to Value (the LAN locator included).
VOID SetAllLocators(FakeFirmware &Firmware, UINT32 Value);

} // namespace Fake::Board

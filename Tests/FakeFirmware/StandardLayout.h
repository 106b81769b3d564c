// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The standard board's values, free of the fake firmware: its tokens, the LAN
// bridge and buses below it, the network device's BARs and addresses, and the
// uplink's link status. The fake's builder (StandardBoard.h) and the fuzz
// seeds (StandardLan) both start from these, so the two boards are one.
#pragma once
#include <BoardFacts.h>

namespace Standard {

inline constexpr UINT8 VariantFlag = 1;
inline constexpr UINT32 PresentLocator = 1; // every setup-item resource present
inline constexpr UINT8 UplinkSpeed = 0x03;  // not the code that resets

// Locator: selector 1, byte index 2 of bus set 1 (token 111), device 0x1C
// function 0, rebased onto bus 0x01 from that byte.
inline constexpr UINT32 LanLocator = 0x001200E0;
inline constexpr UINT64 LanBusSet1 = 0x0000000000013000ULL; // byte 2 is 0x01; byte 1 a decoy
inline constexpr UINT8 BridgeBus = 0x01, BridgeDevice = 0x1C;
inline constexpr UINT8 LanSecondary = 2;
inline constexpr UINT8 LanSubordinate = 4;
inline constexpr UINT8 LanBus = 3; // bus 4 is empty, so the scan stops one below it

// What a setup-item locator token holds: the LAN locator is one of them.
constexpr UINT32 LocatorValue(UINT16 Token) {
  return Token == Facts::Token::LanBridgeLocator ? LanLocator : PresentLocator;
}

// The two-function network device on LanBus: identifier, command 0, a 64-bit
// memory BAR0 per function and the address in its registers (4 low bytes,
// then 2 of the high register, whose other two bytes are not part of it).
inline constexpr UINT32 LanVendorDevice = 0x15338086;
inline constexpr UINT64 LanBar[2] = {0x0000006000000000ULL, 0x0000006000400000ULL};
inline constexpr UINT8 LanMac[2][6] = {{0x00, 0x1B, 0x21, 0x11, 0x22, 0x33},
                                       {0x00, 0x1B, 0x21, 0x11, 0x22, 0x34}};
inline constexpr UINT8 MacHighTail[2] = {0x00, 0x80};

// Identifiers of the other functions.
inline constexpr UINT32 BridgeVendorDevice = 0x7A388086;
inline constexpr UINT32 PmcVendorDevice = 0xA0A48086;
inline constexpr UINT32 UplinkVendorDevice = 0x09A28086;

} // namespace Standard

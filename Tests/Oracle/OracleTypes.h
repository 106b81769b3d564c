// What more than one rule's oracle speaks of. Plain types only: the oracle
// links into the freestanding test application as well as the host tests.
#pragma once
#include <Uefi/UefiBaseType.h>

namespace Oracle {

// A configuration-token read: the token and the width (bits) it is read at.
struct TokenRead {
  UINT16 Token;
  UINT8 Width;
};

// A function in configuration space: the one name the tests, their fake
// firmware and the board give it. Ordered by bus, then device, then function.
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

} // namespace Oracle

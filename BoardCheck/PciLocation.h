// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A function in configuration space (segment 0) as board-check speaks of it,
// rather than of the driver's packed words: the type its readers, its run of
// the driver and its reports share. Ordered by bus, then device, then function.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <string>

namespace BoardCheck {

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

std::string ToString(PciLocation At); // "17:02.0", as lspci prints it

} // namespace BoardCheck

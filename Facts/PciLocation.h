// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A function in configuration space as the tests, their fake firmware and the
// emulated board name it: the test side's own type, apart from board-check's
// (BoardCheck/PciLocation.h), so that the tests and the board cannot share a
// slip of the product's. Ordered by bus, then device, then function.
#pragma once
#include <Uefi/UefiBaseType.h>

namespace Facts {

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

} // namespace Facts

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The recorder behind the host build's port-write primitive.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <vector>

namespace Fake {

struct PortWrite {
  UINT16 Port;
  UINT8 Value;
  bool operator==(const PortWrite &) const = default;
};

struct PortRecorder {
  std::vector<PortWrite> Writes;
  UINTN Count(UINT16 Port, UINT8 Value) const;
};

} // namespace Fake

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "PciLocation.h"

#include <cstdio>

namespace BoardCheck {

std::string ToString(PciLocation At) {
  char Text[16];
  (void)std::snprintf(Text, sizeof(Text), "%02x:%02x.%x", At.Bus, At.Device, At.Function);
  return Text;
}

} // namespace BoardCheck

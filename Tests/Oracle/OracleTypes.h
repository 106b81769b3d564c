// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// What more than one rule's oracle speaks of. Plain types only: the oracle
// links into the freestanding test application as well as the host tests.
#pragma once
#include <PciLocation.h>
#include <Uefi/UefiBaseType.h>

namespace Oracle {

// A configuration-token read: the token and the width (bits) it is read at.
struct TokenRead {
  UINT16 Token;
  UINT8 Width;
};

// A function in configuration space: the facts' type, shared with the board.
using Facts::PciLocation;

} // namespace Oracle

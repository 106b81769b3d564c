// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// board-check's hardware accessors, in place of the driver's own: every load
// and store goes to the board's configuration-space snapshot and the log.
#include "BoardPlatform.h"

#include <Library/Primitives.h>

using BoardCheck::BoardPlatform;

VOID PortWrite8(UINT16 Port, UINT8 Value) { BoardPlatform::Current().WritePort(Port, Value); }

UINT8 MmioRead8(UINTN Address) {
  return static_cast<UINT8>(BoardPlatform::Current().ReadConfig(Address, 1));
}
UINT16 MmioRead16(UINTN Address) {
  return static_cast<UINT16>(BoardPlatform::Current().ReadConfig(Address, 2));
}
UINT32 MmioRead32(UINTN Address) { return BoardPlatform::Current().ReadConfig(Address, 4); }
VOID MmioWrite8(UINTN Address, UINT8 Value) {
  BoardPlatform::Current().WriteConfig(Address, 1, Value);
}
VOID MmioWrite16(UINTN Address, UINT16 Value) {
  BoardPlatform::Current().WriteConfig(Address, 2, Value);
}

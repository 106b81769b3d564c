// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include <Library/FirmwareAccess.h>
#include <Library/PciAddress.h>

UINTN PciConfigAddressBdf(UINT16 Bdf, UINT32 Register) {
  // A packed bus/device/function word shifted by 12 is exactly the function's
  // field layout in word 0: function 12-14, device 15-19, bus 20-27.
  BOARD_REGISTER_ADDRESS Record = {{(Register & 0xFFFu) | (static_cast<UINT32>(Bdf) << 12), 0,
                                    BOARD_REGISTER_ACCESS_PCI_CONFIG, 0}};
  return RegisterAccess->GetRegisterAddress(&Record);
}

UINTN PciConfigAddress(UINT8 Segment, UINT8 Bus, UINT8 Device, UINT8 Function, UINT32 Register) {
  (void)Segment; // single-segment platform: word 1 stays 0
  return PciConfigAddressBdf(
      static_cast<UINT16>((Bus << 8) | ((Device & 0x1Fu) << 3) | (Function & 0x7u)), Register);
}

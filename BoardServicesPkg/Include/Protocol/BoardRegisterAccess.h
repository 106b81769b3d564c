/** @file
  The register-access protocol that the platform provides and BoardServicesDxe
  calls: it turns a register description into the memory address at which the
  register can be loaded and stored. BoardServicesDxe reaches every PCI
  configuration register it reads or writes through it, and needs it
  installed before it starts (it is in the driver's dependency expression).

  Copyright (c) 2026 - 2027, BoardServicesDxe developers. All rights reserved.<BR>

  SPDX-License-Identifier: BSD-2-Clause-Patent
**/

#pragma once

#define BOARD_REGISTER_ACCESS_PROTOCOL_GUID \
  { 0xFD480A76, 0xB134, 0x4EF7, { 0xAD, 0xFE, 0xB0, 0xE0, 0x54, 0x63, 0x98, 0x07 } }

///
/// Word[2] of a request for a PCI configuration register.
///
#define BOARD_REGISTER_ACCESS_PCI_CONFIG  0x00000200

///
/// A request. Word[0] packs the register (bits 0-11), function (12-14),
/// device (15-19) and bus (20-27); Word[2] names the access class; Word[1]
/// and Word[3] are 0.
///
typedef struct {
  UINT32    Word[4];
} BOARD_REGISTER_ADDRESS;

/**
  Returns the address of the register a request names.

  @param[in] Address  The request; the callee must not change it.

  @return  The memory address of the register, at which BoardServicesDxe loads
           and stores 8, 16 and 32 bits.
**/
typedef
UINTN
(EFIAPI *BOARD_REGISTER_ACCESS_GET_REGISTER_ADDRESS)(
  IN BOARD_REGISTER_ADDRESS  *Address
  );

///
/// The protocol's table: BoardServicesDxe calls only the member at position 3.
///
typedef struct {
  VOID                                          *Reserved[3];
  BOARD_REGISTER_ACCESS_GET_REGISTER_ADDRESS    GetRegisterAddress;
} BOARD_REGISTER_ACCESS_PROTOCOL;

extern EFI_GUID  gBoardRegisterAccessProtocolGuid;

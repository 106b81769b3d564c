/** @file
  The board services protocol that BoardServicesDxe publishes: eight entries
  called by position, of which entry 4 reports the MAC addresses of the two
  onboard network functions.

  Locate it by gBoardServicesProtocolGuid once the driver has started (a
  consumer module puts the GUID in its [Depex]). No entry takes a pointer to
  the protocol; every entry uses the UEFI calling convention (EFIAPI).

  Copyright (c) 2026 - 2027, BoardServicesDxe developers. All rights reserved.<BR>

  SPDX-License-Identifier: BSD-2-Clause-Patent
**/

#pragma once

#define BOARD_SERVICES_PROTOCOL_GUID \
  { 0x6B588D7C, 0xC72E, 0x4A78, { 0x88, 0x58, 0x77, 0xE1, 0xDA, 0x8F, 0xC7, 0xF7 } }

///
/// Where entry 4 writes the function-0 record in its first buffer, and the
/// size of one record: a presence byte (1 when the function answered
/// configuration reads, 0 otherwise) followed by the 6 address bytes in the
/// order they are printed.
///
#define BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET  3
#define BOARD_SERVICES_LAN_RECORD_SIZE          7

///
/// The bytes each buffer given to entry 4 must hold.
///
#define BOARD_SERVICES_LAN_FIRST_BUFFER_SIZE \
  (BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET + BOARD_SERVICES_LAN_RECORD_SIZE)
#define BOARD_SERVICES_LAN_SECOND_BUFFER_SIZE  BOARD_SERVICES_LAN_RECORD_SIZE

/**
  Entries 0, 2 and 5: kept for callers of the board's earlier firmware.

  @retval FALSE  Always.
**/
typedef
BOOLEAN
(EFIAPI *BOARD_SERVICES_ANSWER_FALSE)(
  VOID
  );

/**
  Entries 1, 6 and 7: kept for callers of the board's earlier firmware.

  @retval 0  Always.
**/
typedef
UINTN
(EFIAPI *BOARD_SERVICES_ANSWER_ZERO)(
  VOID
  );

/**
  Reports the MAC addresses of the two onboard network functions.

  Before it looks the addresses up, the entry checks the uplink's link speed
  and may reset the platform (a hard reset through port 0xCF9) and not
  return: call it only where a reset is acceptable. It reads the addresses
  from the functions' device memory each time it is called.

  @param[out] First   At least BOARD_SERVICES_LAN_FIRST_BUFFER_SIZE bytes. The
                      function-0 record is written at
                      First + BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET; the bytes
                      before it are left as they were.
  @param[out] Second  At least BOARD_SERVICES_LAN_SECOND_BUFFER_SIZE bytes; the
                      function-1 record is written at Second.

  A function that does not answer has its presence byte 0; a present function
  whose first BAR is an I/O BAR or unassigned has its address bytes 0. The
  entry turns on memory decoding and bus mastering of a present function whose
  command register has neither.

  @retval EFI_SUCCESS  Always.
**/
typedef
EFI_STATUS
(EFIAPI *BOARD_SERVICES_GET_ONBOARD_LAN_ADDRESSES)(
  OUT UINT8  *First,
  OUT UINT8  *Second
  );

///
/// The protocol's table. Every member is pointer-sized.
///
typedef struct {
  BOARD_SERVICES_ANSWER_FALSE                 Entry0;   ///< Answers FALSE.
  BOARD_SERVICES_ANSWER_ZERO                  Entry1;   ///< Answers 0.
  BOARD_SERVICES_ANSWER_FALSE                 Entry2;   ///< Answers FALSE.
  VOID                                        *Entry3;  ///< Empty: NULL, must not be called.
  BOARD_SERVICES_GET_ONBOARD_LAN_ADDRESSES    GetOnboardLanAddresses;
  BOARD_SERVICES_ANSWER_FALSE                 Entry5;   ///< Answers FALSE.
  BOARD_SERVICES_ANSWER_ZERO                  Entry6;   ///< Answers 0.
  BOARD_SERVICES_ANSWER_ZERO                  Entry7;   ///< Answers 0.
  VOID                                        *Reserved[3]; ///< NULL; not for consumers.
} BOARD_SERVICES_PROTOCOL;

extern EFI_GUID  gBoardServicesProtocolGuid;

/** @file
  The SMBIOS editing protocol that the platform's SMBIOS component provides
  over the table the operating system reads. On the board variant that asks
  for it, BoardServicesDxe reads the first System Slots (type 9) and the first
  Additional Information (type 40) structure with it and deletes them by
  handle.

  Copyright (c) 2026 - 2027, BoardServicesDxe developers. All rights reserved.<BR>

  SPDX-License-Identifier: BSD-2-Clause-Patent
**/

#pragma once

#define BOARD_SMBIOS_EDIT_PROTOCOL_GUID \
  { 0x5E90A50D, 0x6955, 0x4A49, { 0x90, 0x32, 0xDA, 0x38, 0x12, 0xF8, 0xE8, 0xE5 } }

/**
  Removes a structure from the table.

  @param[in] StructureHandle  The handle in the structure's header.

  @retval EFI_SUCCESS  The structure is gone from the table.
  @return              Any other status: the structure was not removed.
**/
typedef
EFI_STATUS
(EFIAPI *BOARD_SMBIOS_EDIT_DELETE_STRUCTURE)(
  IN UINT16  StructureHandle
  );

/**
  Reads a structure by type.

  @param[in]  Type      The SMBIOS structure type.
  @param[in]  Instance  Which structure of that type, from 1 for the first.
  @param[out] Buffer    On success, a copy of the structure (its formatted area
                        and strings) in pool memory, which the caller frees
                        with the boot services' FreePool.
  @param[out] Size      On success, the bytes in *Buffer.

  @retval EFI_SUCCESS  *Buffer and *Size are set.
  @return              Any other status: there is no such structure, and
                       nothing was allocated.
**/
typedef
EFI_STATUS
(EFIAPI *BOARD_SMBIOS_EDIT_READ_STRUCTURE_BY_TYPE)(
  IN  UINT8  Type,
  IN  UINT8  Instance,
  OUT VOID   **Buffer,
  OUT UINTN  *Size
  );

///
/// The protocol's table: the members at positions 6 and 8 are the ones
/// called.
///
typedef struct {
  VOID                                        *Reserved0[6];
  BOARD_SMBIOS_EDIT_DELETE_STRUCTURE          DeleteStructure;
  VOID                                        *Reserved7;
  BOARD_SMBIOS_EDIT_READ_STRUCTURE_BY_TYPE    ReadStructureByType;
} BOARD_SMBIOS_EDIT_PROTOCOL;

extern EFI_GUID  gBoardSmbiosEditProtocolGuid;

/** @file
  The SMBIOS editing protocol that the platform's SMBIOS component provides
  over the table the operating system reads (this package's
  BoardSmbiosEditDxe provides it over the firmware's EFI_SMBIOS_PROTOCOL). On the board variant that asks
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

  The structure is named by its handle, the UINT16 at bytes 2-3 of the copy
  that ReadStructureByType handed out; the copy itself is not needed and may
  be freed before or after. Any structure in the table may be removed this
  way, whoever added it and whenever.

  @param[in] StructureHandle  The handle in the structure's header.

  @retval EFI_SUCCESS    The structure is gone from the table.
  @retval EFI_NOT_FOUND  No structure in the table has that handle (it was
                         never there, or is already gone): nothing changed.
  @return                Any other status: the firmware's SMBIOS protocol
                         refused to remove it, and it is still there.
**/
typedef
EFI_STATUS
(EFIAPI *BOARD_SMBIOS_EDIT_DELETE_STRUCTURE)(
  IN UINT16  StructureHandle
  );

/**
  Reads a structure by type.

  Instances are counted afresh at every call, from 1, in the order the
  firmware's SMBIOS protocol (EFI_SMBIOS_PROTOCOL.GetNext) walks the table at
  that moment: a structure added to the table after this protocol was
  installed is found like any other, and once instance 1 is removed the next
  structure of its type becomes instance 1.

  @param[in]  Type      The SMBIOS structure type.
  @param[in]  Instance  Which structure of that type, from 1 for the first.
  @param[out] Buffer    On success, a copy of the whole structure: the
                        formatted area (starting with the 4-byte header:
                        type, length, handle), its strings and the two zero
                        bytes that end it, in pool memory that the caller
                        owns and frees with the boot services' FreePool.
                        Changing the copy changes nothing in the table.
  @param[out] Size      On success, the bytes in *Buffer, the two
                        terminating zero bytes included (a structure without
                        strings: its length byte plus 2).

  @retval EFI_SUCCESS            *Buffer and *Size are set.
  @retval EFI_NOT_FOUND          The table holds fewer than Instance structures
                                 of Type (Instance 0 names none).
  @retval EFI_INVALID_PARAMETER  Buffer or Size is NULL.
  @retval EFI_OUT_OF_RESOURCES   No pool for the copy.
  @return                        On every status but EFI_SUCCESS, *Buffer and
                                 *Size are left as they were, and nothing was
                                 allocated.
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

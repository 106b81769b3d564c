/** @file
  The setup-item protocol that the platform's setup component provides: it
  hides a setup item. BoardServicesDxe waits for its installation; each time
  one is installed, it hides the items of the board resources that are absent
  and one item that depends on the board variant.

  Copyright (c) 2026 - 2027, BoardServicesDxe developers. All rights reserved.<BR>

  SPDX-License-Identifier: BSD-2-Clause-Patent
**/

#pragma once

#define BOARD_SETUP_ITEM_HIDE_PROTOCOL_GUID \
  { 0x41EADC00, 0x8DB2, 0x4BFE, { 0xB0, 0xEA, 0xCB, 0xAA, 0xE7, 0xF4, 0xD3, 0x1B } }

/**
  Hides one setup item.

  @param[in] FormName  The form holding the item: a zero-terminated 8-bit
                       string that the callee must not change and may not
                       keep after it returns.
  @param[in] ItemId    The item on that form.
**/
typedef
VOID
(EFIAPI *BOARD_SETUP_ITEM_HIDE_ITEM)(
  IN CONST CHAR8  *FormName,
  IN UINT16       ItemId
  );

///
/// The protocol's table: the member at position 0 is the one called.
///
typedef struct {
  BOARD_SETUP_ITEM_HIDE_ITEM    HideItem;
} BOARD_SETUP_ITEM_HIDE_PROTOCOL;

extern EFI_GUID  gBoardSetupItemHideProtocolGuid;

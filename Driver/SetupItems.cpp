// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Hides the setup items of board resources that the configuration-token database
// marks absent, plus one item chosen by the board variant.
#include "BoardServicesDxe.h"

#include <BoardTokens.h>
#include <Library/FirmwareAccess.h>

namespace {
constexpr CHAR8 SetupForm[] = "Setup";
constexpr CHAR8 PlatformForm[] = "Platform Configuration";
constexpr UINT16 VariantSetItem = 1445;
constexpr UINT16 VariantClearItem = 1516;
} // namespace

VOID HideAbsentSetupItems(BOARD_SETUP_ITEM_HIDE_PROTOCOL *Protocol) {
  for (const SetupItemRow &Row : SetupItemTable) {
    const UINT32 Locator = GetPcdInterface()->Get32(Row.Token());
    if (Locator == 0 || Locator == ResourceAbsentMarker) {
      Protocol->HideItem(SetupForm, Row.ItemId());
    }
  }
}

VOID EFIAPI OnSetupItemProtocol(EFI_EVENT Event, VOID *Context) {
  (void)Event;
  (void)Context;
  // Located afresh each pass: a later installation may bring another instance.
  BOARD_SETUP_ITEM_HIDE_PROTOCOL *Protocol = nullptr;
  if (EFI_ERROR(DriverBootServices->LocateProtocol(&SetupItemHideProtocolGuid, nullptr,
                                                   reinterpret_cast<VOID **>(&Protocol)))) {
    return;
  }
  HideAbsentSetupItems(Protocol);
  if (GetPcdInterface()->Get8(PcdBoardVariantFlag) != 0) {
    Protocol->HideItem(SetupForm, VariantSetItem);
  } else {
    Protocol->HideItem(PlatformForm, VariantClearItem);
  }
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The published board services table and its fixed-answer entries.
#include "BoardServicesDxe.h"

#include <Library/FirmwareAccess.h>

static BOOLEAN EFIAPI ReturnFalseStub() { return FALSE; }
static UINTN EFIAPI ReturnZeroStub() { return 0; }

// Read-only: nothing ever changes the table after load.
const BOARD_SERVICES_PROTOCOL BoardServicesTable = {
    ReturnFalseStub, ReturnZeroStub,         ReturnFalseStub,
    nullptr,         GetOnboardLanAddresses, ReturnFalseStub,
    ReturnZeroStub,  ReturnZeroStub,         {nullptr, nullptr, nullptr},
};

EFI_HANDLE PublishBoardServices() {
  EFI_HANDLE Handle = nullptr;
  const EFI_STATUS Status = DriverBootServices->InstallProtocolInterface(
      &Handle, &BoardServicesProtocolGuid, EFI_NATIVE_INTERFACE,
      const_cast<BOARD_SERVICES_PROTOCOL *>(&BoardServicesTable));
  return EFI_ERROR(Status) ? nullptr : Handle;
}

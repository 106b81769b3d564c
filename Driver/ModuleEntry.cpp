// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Image entry: start-up, then publish the protocol and arm the notifications.
#include "BoardServicesDxe.h"

#include <BoardTokens.h>
#include <Guid/EventGroup.h>
#include <Library/AcpiDecode.h>
#include <Library/FirmwareAccess.h>
#include <PackageProtocols.h>

extern "C" EFI_STATUS EFIAPI ModuleEntryPoint(EFI_HANDLE ImageHandle,
                                              EFI_SYSTEM_TABLE *SystemTable) {
  (void)ImageHandle;
  const EFI_STATUS Status = RunStartupSequence(SystemTable);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  return BoardDriverEntry();
}

EFI_STATUS RunStartupSequence(EFI_SYSTEM_TABLE *SystemTable) {
  DriverBootServices = SystemTable->BootServices;
  (void)DriverBootServices->LocateProtocol(&RegisterAccessProtocolGuid, nullptr,
                                           reinterpret_cast<VOID **>(&RegisterAccess));
  PCD_PROTOCOL *Pcd = GetPcdInterface();
  // Every token read and configuration access dereferences these without a
  // check, so without them nothing may run at all.
  if (RegisterAccess == nullptr || Pcd == nullptr) {
    return EFI_NOT_FOUND;
  }
  PcieConfigBase = Pcd->Get64(PcdPcieConfigBase);
  CheckAcpiDecode();
  return EFI_SUCCESS;
}

VOID EFIAPI OnReadyToBoot(EFI_EVENT Event, VOID *Context) {
  (void)Context;
  (void)DriverBootServices->CloseEvent(Event); // fire once only
}

__attribute__((noinline)) static VOID CloseArmedEvent(EFI_EVENT Event) {
  if (Event != nullptr) {
    (void)DriverBootServices->CloseEvent(Event);
  }
}

EFI_STATUS BoardDriverEntry() {
  const EFI_HANDLE Published = PublishBoardServices();

  EFI_EVENT ReadyToBoot = nullptr;
  if (EFI_ERROR(DriverBootServices->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnReadyToBoot,
                                                  nullptr, &EfiEventReadyToBootGuid,
                                                  &ReadyToBoot))) {
    ReadyToBoot = nullptr;
  }

  EFI_EVENT SetupItem;
  (void)ArmProtocolNotify(&SetupItemHideProtocolGuid, OnSetupItemProtocol, &SetupItem);

  EFI_EVENT Cleanup;
  const EFI_STATUS Status =
      ArmProtocolNotify(&CleanupTriggerProtocolGuid, OnCleanupTrigger, &Cleanup);
  if (EFI_ERROR(Status)) {
    // The firmware unloads an image whose entry fails; nothing it published
    // may still lead into the freed code.
    if (Published != nullptr) {
      (void)DriverBootServices->UninstallProtocolInterface(
          Published, &BoardServicesProtocolGuid,
          const_cast<BOARD_SERVICES_PROTOCOL *>(&BoardServicesTable));
    }
    CloseArmedEvent(ReadyToBoot);
    CloseArmedEvent(SetupItem);
    CloseArmedEvent(Cleanup);
  }
  return Status;
}

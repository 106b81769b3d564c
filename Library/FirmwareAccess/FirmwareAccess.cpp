// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include <Library/FirmwareAccess.h>

EFI_BOOT_SERVICES *DriverBootServices;
PCD_PROTOCOL *PcdInterface;
BOARD_REGISTER_ACCESS_PROTOCOL *RegisterAccess;
UINT64 PcieConfigBase;

PCD_PROTOCOL *GetPcdInterface() {
  if (PcdInterface == nullptr) {
    // A failed look-up leaves the cache null, so the next caller retries.
    (void)DriverBootServices->LocateProtocol(&PcdProtocolGuid, nullptr,
                                             reinterpret_cast<VOID **>(&PcdInterface));
  }
  return PcdInterface;
}

EFI_STATUS ArmProtocolNotify(const EFI_GUID *Protocol, EFI_EVENT_NOTIFY Notify, EFI_EVENT *Event) {
  *Event = nullptr;
  EFI_STATUS Status =
      DriverBootServices->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Notify, nullptr, Event);
  if (Status != EFI_SUCCESS) {
    if (EFI_ERROR(Status)) {
      *Event = nullptr; // a warning still created the event: keep it so it can be closed
    }
    return Status;
  }
  VOID *Registration;
  return DriverBootServices->RegisterProtocolNotify(Protocol, *Event, &Registration);
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "ProtocolNotify.h"

#include "PlatformDxe.h"

EFI_STATUS NotifyOnInstall(const EFI_GUID &Protocol, EFI_EVENT_NOTIFY Notify, VOID **Registration) {
  EFI_EVENT Event;
  EFI_STATUS Status =
      PlatformBootServices->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Notify, nullptr, &Event);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  Status = PlatformBootServices->RegisterProtocolNotify(&Protocol, Event, Registration);
  if (EFI_ERROR(Status)) {
    (void)PlatformBootServices->CloseEvent(Event);
  }
  return Status;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "ProtocolWatch.h"

EFI_STATUS WatchProtocol(EFI_BOOT_SERVICES *Bs, const EFI_GUID &Protocol, EFI_EVENT_NOTIFY Notify,
                         VOID **Registration) {
  EFI_EVENT Event = nullptr;
  EFI_STATUS Status = Bs->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Notify, nullptr, &Event);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  Status = Bs->RegisterProtocolNotify(&Protocol, Event, Registration);
  if (EFI_ERROR(Status)) {
    (void)Bs->CloseEvent(Event);
  }
  return Status;
}

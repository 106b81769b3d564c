// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "ProtocolNotify.h"

#include "Kit/ProtocolWatch.h"
#include "PlatformDxe.h"

EFI_STATUS NotifyOnInstall(const EFI_GUID &Protocol, EFI_EVENT_NOTIFY Notify, VOID **Registration) {
  return WatchProtocol(PlatformBootServices, Protocol, Notify, Registration);
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "CleanupTrigger.h"

#include <Guid/EventGroup.h>
#include <PackageProtocols.h>

namespace {

EFI_BOOT_SERVICES *Bs;
// The trigger has no members; the interface only has to be a valid pointer.
UINT64 TriggerInterface;

} // namespace

VOID EFIAPI CleanupTriggerOnEndOfDxe(EFI_EVENT Event, VOID *Context) {
  (void)Context;
  // Closed first: however often the group is signalled, the trigger comes once.
  (void)Bs->CloseEvent(Event);
  EFI_HANDLE Handle = nullptr;
  // Nobody to tell of a failure: without the trigger the clean-up never runs.
  (void)Bs->InstallProtocolInterface(&Handle, &CleanupTriggerProtocolGuid, EFI_NATIVE_INTERFACE,
                                     &TriggerInterface);
}

EFI_STATUS CleanupTriggerArm(EFI_BOOT_SERVICES *BootServices) {
  Bs = BootServices;
  EFI_EVENT Event;
  return Bs->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, CleanupTriggerOnEndOfDxe, nullptr,
                           &EfiEndOfDxeEventGroupGuid, &Event);
}

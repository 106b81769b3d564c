// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "BootHooks.h"

#include "Firmware.h"
#include "Kit/BootServiceHooks.h"

#include <BoardFacts.h>

namespace {

BootHookLog Log;
EFI_BOOT_SERVICES Saved; // the firmware's entries while ours are in
bool Installed;
bool FailTrigger;
EFI_STATUS FailStatus;

void RecordEvent(EFI_EVENT Event, EFI_EVENT_NOTIFY Notify, bool ReadyToBoot) {
  // Once 32 events are held, further ones are dropped and EventCount stays at 32.
  if (Log.EventCount < WatchedEventCapacity) {
    Log.Events[Log.EventCount++] = {Event, reinterpret_cast<UINTN>(Notify), ReadyToBoot, 0};
  }
}

EFI_STATUS EFIAPI CreateEventShim(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, VOID *Context,
                                  EFI_EVENT *Event) {
  const EFI_STATUS Status = Saved.CreateEvent(Type, Tpl, Notify, Context, Event);
  // The event handle is read only after a successful call, as a failed one need not have set it.
  if (!EFI_ERROR(Status)) {
    RecordEvent(*Event, Notify, false);
  }
  return Status;
}

EFI_STATUS EFIAPI CreateEventExShim(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify,
                                    const VOID *Context, const EFI_GUID *Group, EFI_EVENT *Event) {
  const EFI_STATUS Status = Saved.CreateEventEx(Type, Tpl, Notify, Context, Group, Event);
  if (!EFI_ERROR(Status)) {
    // Group is optional, so it is tested for null before it is dereferenced.
    RecordEvent(*Event, Notify, Group != nullptr && GuidEqual(*Group, Facts::Guid::ReadyToBoot));
  }
  return Status;
}

EFI_STATUS EFIAPI CloseEventShim(EFI_EVENT Event) {
  // Counts before forwarding, so a close the firmware rejects counts too. The loop does not stop
  // at a match: an event recorded twice has both entries raised.
  for (UINTN I = 0; I < Log.EventCount; I++) {
    if (Log.Events[I].Event == Event) {
      Log.Events[I].Closes++;
    }
  }
  return Saved.CloseEvent(Event);
}

EFI_STATUS EFIAPI RegisterProtocolNotifyShim(const EFI_GUID *Protocol, EFI_EVENT Event,
                                             VOID **Registration) {
  if (!GuidEqual(*Protocol, Facts::Guid::CleanupTrigger)) {
    return Saved.RegisterProtocolNotify(Protocol, Event, Registration);
  }
  // A forced failure never reaches the firmware, so Registration is left unwritten.
  const EFI_STATUS Status =
      FailTrigger ? FailStatus : Saved.RegisterProtocolNotify(Protocol, Event, Registration);
  Log.TriggerRegistrations++;
  Log.TriggerRegistrationStatus = Status;
  return Status;
}

EFI_STATUS EFIAPI FreePoolShim(VOID *Buffer) {
  if (Log.FreedCount < WatchedFreeCapacity) {
    Log.Freed[Log.FreedCount] = Buffer;
  }
  // Counts on past the array: after 300 frees it reads 300, with the first 256 stored.
  Log.FreedCount++;
  return Saved.FreePool(Buffer);
}

EFI_BOOT_SERVICES Hooks() {
  EFI_BOOT_SERVICES H = {};
  H.CreateEvent = CreateEventShim;
  H.CreateEventEx = CreateEventExShim;
  H.CloseEvent = CloseEventShim;
  H.RegisterProtocolNotify = RegisterProtocolNotifyShim;
  H.FreePool = FreePoolShim;
  return H;
}

} // namespace

void HooksInstall() {
  // A second install could save the shims as the firmware's entries, and each would then call
  // itself.
  if (!Installed) {
    HookBootServices(TestBootServices, Hooks(), &Saved);
    Installed = true;
  }
}

void HooksRemove() {
  if (Installed) {
    UnhookBootServices(TestBootServices, Hooks(), Saved);
    Installed = false;
  }
}

void HooksFailTriggerRegistration(bool Fail, EFI_STATUS Status) {
  FailTrigger = Fail;
  FailStatus = Status;
}

BootHookLog &HookLog() { return Log; }

// Also forgets events added by HookWatchEvent, which must be watched again; a forced trigger
// failure stays in effect.
void HookLogReset() { Log = {}; }

void HookWatchEvent(EFI_EVENT Event) { RecordEvent(Event, nullptr, false); }

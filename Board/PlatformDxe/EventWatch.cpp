// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Follows the board services driver's ready-to-boot event through the
// boot-services table: creating an event in that group from the driver's
// image records it, and every close of a recorded event is counted. All other
// calls pass straight through to the firmware.

#include "Kit/BootServiceHooks.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

#include <BoardFacts.h>

namespace {

struct Watched {
  EFI_EVENT Event;
  UINTN Closes;
  bool Retired; // the firmware handed the same handle out again
};

constexpr UINTN Capacity = 4;
Watched Events[Capacity];
UINTN EventCount;
EFI_BOOT_SERVICES Firmware; // the firmware's own entries

// A closed event's memory may come back as someone else's event; from then
// on, closing that handle is not the driver's business.
void RetireReused(EFI_EVENT Event) {
  for (UINTN I = 0; I < EventCount; I++) {
    if (Events[I].Event == Event && Events[I].Closes > 0) {
      Events[I].Retired = true;
    }
  }
}

EFI_STATUS EFIAPI CreateEventShim(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, VOID *Context,
                                  EFI_EVENT *Event) {
  const EFI_STATUS Status = Firmware.CreateEvent(Type, Tpl, Notify, Context, Event);
  if (!EFI_ERROR(Status)) {
    RetireReused(*Event);
  }
  return Status;
}

EFI_STATUS EFIAPI CreateEventExShim(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify,
                                    const VOID *Context, const EFI_GUID *Group, EFI_EVENT *Event) {
  const UINTN Caller = reinterpret_cast<UINTN>(__builtin_return_address(0));
  const EFI_STATUS Status = Firmware.CreateEventEx(Type, Tpl, Notify, Context, Group, Event);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  RetireReused(*Event);
  if (IsDriverAddress(Caller) && Group != nullptr && GuidEqual(*Group, Facts::Guid::ReadyToBoot) &&
      EventCount < Capacity) {
    Events[EventCount++] = {*Event, 0, false};
    Log("events: BoardServicesDxe created a ready-to-boot event (TPL %u)",
        static_cast<UINT32>(Tpl));
  }
  return Status;
}

EFI_STATUS EFIAPI CloseEventShim(EFI_EVENT Event) {
  for (UINTN I = 0; I < EventCount; I++) {
    Watched &W = Events[I];
    if (W.Event == Event && !W.Retired) {
      W.Closes++;
      Log("events: BoardServicesDxe's ready-to-boot event closed (close %u)",
          static_cast<UINT32>(W.Closes));
    }
  }
  return Firmware.CloseEvent(Event);
}

} // namespace

void WatchDriverEvents() {
  EFI_BOOT_SERVICES Hooks = {};
  Hooks.CreateEvent = CreateEventShim;
  Hooks.CreateEventEx = CreateEventExShim;
  Hooks.CloseEvent = CloseEventShim;
  HookBootServices(PlatformBootServices, Hooks, &Firmware);
}

UINTN DriverReadyToBootEvents() { return EventCount; }

UINTN DriverReadyToBootCloses() {
  UINTN Closes = 0;
  for (UINTN I = 0; I < EventCount; I++) {
    Closes += Events[I].Closes;
  }
  return Closes;
}

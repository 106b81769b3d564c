// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "WatchedLoad.h"

#include "BootHooks.h"

bool InDriverImage(const WatchedLoad &Load, UINTN Address) {
  // Testing the offset avoids computing Base + Size, which could wrap; the first test keeps the
  // subtraction from going below zero.
  return Address >= Load.Driver.Base && Address - Load.Driver.Base < Load.Driver.Size;
}

void LoadWatched(WatchedLoad *Out, bool FailTrigger, EFI_STATUS FailStatus) {
  *Out = {};
  HookLogReset();
  HooksFailTriggerRegistration(FailTrigger, FailStatus);
  HooksInstall();
  Out->StartStatus = StartBoardDriver(&Out->Driver);
  HooksRemove();
  HooksFailTriggerRegistration(false, 0);

  const BootHookLog &Log = HookLog();
  Out->TriggerRegistrations = Log.TriggerRegistrations;
  Out->TriggerRegistrationStatus = Log.TriggerRegistrationStatus;
  for (UINTN I = 0; I < Log.EventCount; I++) {
    const WatchedEvent &E = Log.Events[I];
    if (!InDriverImage(*Out, E.Notify)) {
      continue; // the firmware's own, created while the image was loading
    }
    Out->DriverEvents++;
    Out->DriverEventsOpen += E.Closes == 0 ? 1 : 0;
    if (E.ReadyToBootGroup) {
      Out->ReadyToBootEvent = E.Event;
    }
  }
}

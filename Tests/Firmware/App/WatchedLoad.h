// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Starts the driver with the boot-service hooks in, and sorts out what the
// driver itself did during its entry.
#pragma once
#include "DriverStart.h"

struct WatchedLoad {
  EFI_STATUS StartStatus; // could the driver be started at all
  StartedDriver Driver;
  UINTN TriggerRegistrations; // the driver's registrations for the trigger
  EFI_STATUS TriggerRegistrationStatus;
  UINTN DriverEvents;         // events whose notify function is the driver's
  UINTN DriverEventsOpen;     // of those, never closed during the entry
  EFI_EVENT ReadyToBootEvent; // the driver's ready-to-boot event, or null
};

// With FailTrigger set, the driver's registration for the clean-up trigger is
// refused with FailStatus, so that its entry fails.
void LoadWatched(WatchedLoad *Out, bool FailTrigger = false, EFI_STATUS FailStatus = 0);

// True when Address lies in the driver image that Load started.
bool InDriverImage(const WatchedLoad &Load, UINTN Address);

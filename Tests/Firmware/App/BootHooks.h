// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The boot-service calls the units watch, swapped into the firmware's table
// with the kit's hooks. Every shim forwards to the firmware unless told to
// fail; the firmware's own calls pass through unchanged.
#pragma once
#include <Uefi/UefiTables.h>

struct WatchedEvent {
  EFI_EVENT Event;
  UINTN Notify;          // notify function address, to tell whose event it is
  bool ReadyToBootGroup; // created in the ready-to-boot group
  UINTN Closes;          // CloseEvent calls naming it
};

inline constexpr UINTN WatchedEventCapacity = 32;
inline constexpr UINTN WatchedFreeCapacity = 256;

struct BootHookLog {
  WatchedEvent Events[WatchedEventCapacity]; // created while the hooks were in
  UINTN EventCount;
  UINTN TriggerRegistrations;           // RegisterProtocolNotify for the trigger
  EFI_STATUS TriggerRegistrationStatus; // what the last one returned
  VOID *Freed[WatchedFreeCapacity];     // FreePool arguments, oldest first
  UINTN FreedCount;                     // may pass the capacity; later ones are lost
};

void HooksInstall();
void HooksRemove();

// When Fail is set, registrations for the clean-up trigger are refused with
// Status instead of reaching the firmware.
void HooksFailTriggerRegistration(bool Fail, EFI_STATUS Status);

BootHookLog &HookLog();
void HookLogReset();

// Counts CloseEvent calls for an event created before the hooks went in.
void HookWatchEvent(EFI_EVENT Event);

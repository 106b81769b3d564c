// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// End of DXE is this board's point of readiness: the boot manager signals it
// right after connecting the PCI root bridges, so enumeration is over and the
// BARs are assigned, no display driver is bound yet and no boot option has
// run. The board's setup component comes up here, and the shipped
// BoardCleanupTriggerDxe installs the clean-up trigger at the same signal, in
// whichever order the two handlers run. The driver's notifications for them
// run at TPL_CALLBACK after the handlers, so entry 4 is called from a third
// event, signalled when the trigger is in, which runs after all of them.
#include "Kit/BoardSetupItemRecorder.h"
#include "Kit/EcamLocator.h"
#include "Kit/Uefi/EventGroups.h"
#include "PlatformDxe.h"
#include "ProtocolNotify.h"
#include "SerialLog.h"

#include <BoardFacts.h>

namespace {

EFI_EVENT LanQueryEvent;
VOID *TriggerRegistration;

void OnHideRequest(const SetupItemRequest &Request) {
  Log("setup: hide form \"%s\" item %u", Request.Form, static_cast<UINT32>(Request.ItemId));
}

VOID EFIAPI OnEndOfDxe(EFI_EVENT Event, VOID *Context) {
  (void)Context;
  (void)PlatformBootServices->CloseEvent(Event); // signalled once; nothing to keep
  Log("boot: end of DXE: PCI enumeration done (ACPI MCFG: configuration space at 0x%lx)",
      FindEcamBase(PlatformSystemTable));
  ShowSharedTokens();
  PlantLanAddresses();

  BoardSetupItemRecorderInit(PlatformBootServices);
  BoardSetupItemRecorderObserve(OnHideRequest);
  Log("setup: setup-item protocol installed: 0x%lx", BoardSetupItemRecorderInstall(0));
}

// Registered before the driver's entry ran, so this runs before the driver's
// SMBIOS pass, and the query it signals after that pass and after the
// setup pass, whichever end-of-DXE handler came first.
VOID EFIAPI OnTriggerInstalled(EFI_EVENT Event, VOID *Context) {
  (void)Context;
  (void)PlatformBootServices->CloseEvent(Event); // installed once
  Log("smbios: clean-up trigger installed at end of DXE (BoardCleanupTriggerDxe)");
  (void)PlatformBootServices->SignalEvent(LanQueryEvent);
}

VOID EFIAPI OnLanQuery(EFI_EVENT Event, VOID *Context) {
  (void)Context;
  (void)PlatformBootServices->CloseEvent(Event);
  QueryLanAddresses();
}

} // namespace

EFI_STATUS ArmBoardReady() {
  EFI_STATUS Status = PlatformBootServices->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnLanQuery,
                                                        nullptr, &LanQueryEvent);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  Status = NotifyOnInstall(Facts::Guid::CleanupTrigger, OnTriggerInstalled, &TriggerRegistration);
  if (EFI_ERROR(Status)) {
    (void)PlatformBootServices->CloseEvent(LanQueryEvent);
    return Status;
  }
  EFI_EVENT EndOfDxe;
  Status = PlatformBootServices->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnEndOfDxe, nullptr,
                                               &EfiEndOfDxeEventGroupGuid, &EndOfDxe);
  if (EFI_ERROR(Status)) {
    (void)PlatformBootServices->CloseEvent(LanQueryEvent);
    return Status;
  }
  return WatchBoardSmbiosEdit();
}

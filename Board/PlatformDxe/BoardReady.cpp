// End of DXE is this board's point of readiness: the boot manager signals it
// right after connecting the PCI root bridges, so enumeration is over and the
// BARs are assigned, no display driver is bound yet and no boot option has
// run. The board's setup and SMBIOS components and its clean-up trigger come
// up here. The driver's notifications for them run at TPL_CALLBACK after this
// handler returns, so entry 4 is called from a second event signalled last,
// which runs after them.
#include "Kit/BoardSetupItemRecorder.h"
#include "Kit/CleanupTrigger.h"
#include "Kit/EcamLocator.h"
#include "Kit/Uefi/EventGroups.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

namespace {

EFI_EVENT LanQueryEvent;
EFI_HANDLE TriggerHandle;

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
  (void)InstallBoardSmbios(); // logs its own outcome
  Log("smbios: clean-up trigger installed: 0x%lx",
      CleanupTriggerInstall(PlatformBootServices, &TriggerHandle));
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
  EFI_EVENT EndOfDxe;
  Status = PlatformBootServices->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnEndOfDxe, nullptr,
                                               &EndOfDxeEventGroupGuid, &EndOfDxe);
  if (EFI_ERROR(Status)) {
    (void)PlatformBootServices->CloseEvent(LanQueryEvent);
  }
  return Status;
}

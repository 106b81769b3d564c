// One fake platform: boot services, protocol database, events, pool, the
// configuration database, PCI space and the peer components the driver talks
// to. Exactly one exists at a time; the EFIAPI entry points reach it through
// Current(), since no entry the driver calls gets a context pointer.
#pragma once
#include "EventModel.h"
#include "FailureInjection.h"
#include "FakeBootServices.h"
#include "FakeHardwareIo.h"
#include "FakePcd.h"
#include "FakePool.h"
#include "FaultHook.h"
#include "PciModel.h"
#include "ProtocolDatabase.h"
#include "SetupItemRecorder.h"
#include "SmbiosStore.h"

namespace Fake {

class FakeFirmware {
public:
  FakeFirmware();
  ~FakeFirmware();
  FakeFirmware(const FakeFirmware &) = delete;
  FakeFirmware &operator=(const FakeFirmware &) = delete;

  static FakeFirmware &Current(); // aborts when there is none: nothing else can go on

  EFI_SYSTEM_TABLE *SystemTable() { return Boot.SystemTable(); }

  // Installs on a new handle, as the component owning the protocol would
  // (directly, not through the logged table), and returns the handle.
  EFI_HANDLE InstallPcd();
  EFI_HANDLE InstallRegisterAccess();
  EFI_HANDLE InstallSetupItemHide(UINTN Instance);
  EFI_HANDLE InstallSmbiosEdit();
  EFI_HANDLE InstallCleanupTrigger();

  FakePool Pool;
  EventModel Events;
  ProtocolDatabase Protocols{Events};
  FailureInjector Failures;
  FakePcd Pcd;
  PciModel Pci;
  PortRecorder Ports;
  SetupItemRecorder SetupItems;
  SmbiosStore Smbios;
  FakeBootServices Boot;

private:
  UINT8 CleanupTriggerInterface = 0; // the trigger has no members; any distinct address will do
};

} // namespace Fake

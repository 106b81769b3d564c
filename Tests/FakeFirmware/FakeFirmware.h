// The host tests' platform: the shared host firmware with the strict PCI
// model (every access checked and logged) and a port-write recorder.
#pragma once
#include "FakeHardwareIo.h"
#include "HostFirmware.h"
#include "PciModel.h"

namespace Fake {

class FakeFirmware : public HostFirmware {
public:
  FakeFirmware() = default;

  // Aborts when there is none.
  static FakeFirmware &Current();

  VOID CopyFromDevice(VOID *Destination, UINT64 Source, UINTN Length) override {
    Pci.CopyFromDevice(Destination, Source, Length);
  }

  // Installs on a new handle, as the component owning the protocol would
  // (directly, not through the logged table), and returns the handle.
  EFI_HANDLE InstallPcd() { return Protocols.InstallNew(PcdProtocolGuid, Pcd.Protocol()); }
  EFI_HANDLE InstallRegisterAccess();
  EFI_HANDLE InstallSetupItemHide(UINTN Instance);
  EFI_HANDLE InstallSmbiosEdit();
  EFI_HANDLE InstallCleanupTrigger();

  PciModel Pci;
  PortRecorder Ports;

private:
  UINT8 CleanupTriggerInterface = 0; // the trigger has no members; any distinct address will do
};

} // namespace Fake

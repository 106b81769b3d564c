#include "FakeFirmware.h"

#include "FaultHook.h"

#include <BoardFacts.h>

namespace Fake {

// Every host firmware in a test or fuzzing binary is this one (board-check
// has its own, in its own binary).
FakeFirmware &FakeFirmware::Current() {
  return static_cast<FakeFirmware &>(HostFirmware::Current());
}

EFI_HANDLE FakeFirmware::InstallPcd() {
  return Protocols.InstallNew(Facts::Guid::Pcd, Pcd.Protocol());
}

EFI_HANDLE FakeFirmware::InstallRegisterAccess() {
  return Protocols.InstallNew(Facts::Guid::RegisterAccess, Pci.Protocol());
}

EFI_HANDLE FakeFirmware::InstallSetupItemHide(UINTN Index) {
  if (Index >= SetupItemRecorder::InstanceCount) {
    Fault("there is no setup-item instance %llu", Index);
    return nullptr;
  }
  return Protocols.InstallNew(Facts::Guid::SetupItemHide, SetupItems.Instance(Index));
}

EFI_HANDLE FakeFirmware::InstallSmbiosEdit() {
  return Protocols.InstallNew(Facts::Guid::SmbiosEdit, Smbios.Protocol());
}

EFI_HANDLE FakeFirmware::InstallCleanupTrigger() {
  return Protocols.InstallNew(Facts::Guid::CleanupTrigger, &CleanupTriggerInterface);
}

} // namespace Fake

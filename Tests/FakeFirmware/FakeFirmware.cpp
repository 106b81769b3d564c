#include "FakeFirmware.h"

#include "FaultHook.h"

#include <Protocol/CleanupTrigger.h>
#include <Protocol/RegisterAccess.h>
#include <Protocol/SetupItemHide.h>
#include <Protocol/SmbiosEdit.h>

namespace Fake {

// Every host firmware in a test or fuzzing binary is this one (board-check
// has its own, in its own binary).
FakeFirmware &FakeFirmware::Current() {
  return static_cast<FakeFirmware &>(HostFirmware::Current());
}

EFI_HANDLE FakeFirmware::InstallRegisterAccess() {
  return Protocols.InstallNew(RegisterAccessProtocolGuid, Pci.Protocol());
}

EFI_HANDLE FakeFirmware::InstallSetupItemHide(UINTN Index) {
  if (Index >= SetupItemRecorder::InstanceCount) {
    Fault("there is no setup-item instance %llu", Index);
    return nullptr;
  }
  return Protocols.InstallNew(SetupItemHideProtocolGuid, SetupItems.Instance(Index));
}

EFI_HANDLE FakeFirmware::InstallSmbiosEdit() {
  return Protocols.InstallNew(SmbiosEditProtocolGuid, Smbios.Protocol());
}

EFI_HANDLE FakeFirmware::InstallCleanupTrigger() {
  return Protocols.InstallNew(CleanupTriggerProtocolGuid, &CleanupTriggerInterface);
}

} // namespace Fake

#include "FakeFirmware.h"

#include "FaultHook.h"

#include <Protocol/CleanupTrigger.h>
#include <Protocol/RegisterAccess.h>
#include <Protocol/SetupItemHide.h>
#include <Protocol/SmbiosEdit.h>

#include <cstdio>
#include <cstdlib>

namespace Fake {
namespace {
FakeFirmware *Instance = nullptr;
} // namespace

FakeFirmware::FakeFirmware() {
  if (Instance != nullptr) {
    Fault("a second fake firmware while one is still alive");
    return; // the first stays the one the entry points reach
  }
  Instance = this;
}

FakeFirmware::~FakeFirmware() {
  if (Instance == this) {
    Instance = nullptr;
  }
}

FakeFirmware &FakeFirmware::Current() {
  if (Instance == nullptr) {
    std::fprintf(stderr, "fake firmware: called with no fake firmware alive\n");
    std::abort();
  }
  return *Instance;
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

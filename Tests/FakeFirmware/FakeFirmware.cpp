#include "FakeFirmware.h"

#include "FaultHook.h"

#include <BoardFacts.h>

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

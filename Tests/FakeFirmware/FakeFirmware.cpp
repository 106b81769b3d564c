// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "FakeFirmware.h"

#include "HostNames.h"

#include <BoardFacts.h>

namespace Fake {

// Every host runtime in a test or fuzzing binary is this one (board-check
// has its own, in its own binary).
FakeFirmware &FakeFirmware::Current() {
  return static_cast<FakeFirmware &>(Host::Runtime::Current());
}

EFI_STATUS FakeFirmware::Serve(Service Which, const EFI_GUID *Guid, const VOID *Pointer,
                               const std::function<EFI_STATUS()> &Work) {
  const UINTN Index = Boot.Calls.size();
  Boot.Calls.push_back({Which, Guid != nullptr, Guid ? *Guid : EFI_GUID{}, EFI_SUCCESS,
                        Events.CurrentTpl(), Pointer});
  EFI_STATUS Injected = EFI_SUCCESS;
  const bool Fired = Failures.Fire(Which, Guid, &Injected);
  EFI_STATUS Status;
  if (Fired && EFI_ERROR(Injected)) {
    Status = Injected;
  } else {
    Status = Work();
    if (Fired && Status == EFI_SUCCESS) {
      Status = Injected; // a warning: the work is done, the caller sees the warning
    }
  }
  Boot.Calls[Index].Status = Status;
  return Status;
}

EFI_HANDLE FakeFirmware::InstallPcd() {
  return Protocols.InstallNew(Facts::Guid::Pcd, Pcd.Protocol());
}

EFI_HANDLE FakeFirmware::InstallRegisterAccess() {
  return Protocols.InstallNew(Facts::Guid::RegisterAccess, Pci.Protocol());
}

EFI_HANDLE FakeFirmware::InstallSetupItemHide(UINTN Index) {
  if (Index >= HostSetupItemRecorder::InstanceCount) {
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

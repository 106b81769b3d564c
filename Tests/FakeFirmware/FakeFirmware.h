// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The host tests' platform: the host runtime with the strict PCI model
// (every access checked and logged), a port-write recorder, a log of every
// boot-service call and failures injected into chosen ones.
#pragma once
#include "FailureInjection.h"
#include "FakeBootServices.h"
#include "FakeHardwareIo.h"
#include "HostNames.h"
#include "PciModel.h"

namespace Fake {

class FakeFirmware : public Host::Runtime {
public:
  FakeFirmware() = default;

  // Aborts when there is none.
  static FakeFirmware &Current();

  VOID CopyFromDevice(VOID *Destination, UINT64 Source, UINTN Length) override {
    Pci.CopyFromDevice(Destination, Source, Length);
  }

  // Logs the call, applies any injected status, and does the work unless an
  // error was injected. The log entry is made first so nested calls from
  // notifications follow the call that caused them.
  EFI_STATUS Serve(Service Which, const EFI_GUID *Guid, const VOID *Pointer,
                   const std::function<EFI_STATUS()> &Work) override;

  // Installs on a new handle, as the component owning the protocol would
  // (directly, not through the logged table), and returns the handle.
  EFI_HANDLE InstallPcd();
  EFI_HANDLE InstallRegisterAccess();
  EFI_HANDLE InstallSetupItemHide(UINTN Instance);
  EFI_HANDLE InstallSmbiosEdit();
  EFI_HANDLE InstallCleanupTrigger();

  FakeBootServices Boot{*this};
  FailureInjector Failures;
  PciModel Pci;
  PortRecorder Ports;

private:
  UINT8 CleanupTriggerInterface = 0; // the trigger has no members; any distinct address will do
};

} // namespace Fake

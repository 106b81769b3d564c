// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "TriggerInstall.h"

#include <BoardFacts.h>

namespace {
// Nobody calls into the trigger; the interface only has to be a valid pointer.
UINT64 TriggerInterface;
} // namespace

EFI_STATUS CleanupTriggerInstall(EFI_BOOT_SERVICES *BootServices, EFI_HANDLE *Handle) {
  *Handle = nullptr;
  return BootServices->InstallProtocolInterface(Handle, &Facts::Guid::CleanupTrigger,
                                                EFI_NATIVE_INTERFACE, &TriggerInterface);
}

EFI_STATUS CleanupTriggerUninstall(EFI_BOOT_SERVICES *BootServices, EFI_HANDLE Handle) {
  return BootServices->UninstallProtocolInterface(Handle, &Facts::Guid::CleanupTrigger,
                                                  &TriggerInterface);
}

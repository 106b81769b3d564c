// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Image entry: the dispatcher starts the module once the firmware's SMBIOS
// protocol is installed (its dependency expression), so the editing protocol
// is there from then on, before any clean-up trigger.
#include "SmbiosEdit.h"

extern "C" EFI_STATUS EFIAPI SmbiosEditEntryPoint(EFI_HANDLE ImageHandle,
                                                  EFI_SYSTEM_TABLE *SystemTable) {
  (void)ImageHandle;
  EFI_BOOT_SERVICES *Bs = SystemTable->BootServices;
  EFI_SMBIOS_PROTOCOL *Smbios = nullptr;
  const EFI_STATUS Located =
      Bs->LocateProtocol(&SmbiosProtocolGuid, nullptr, reinterpret_cast<VOID **>(&Smbios));
  if (EFI_ERROR(Located) || Smbios == nullptr) {
    return EFI_NOT_FOUND; // nothing installed: the image may be unloaded
  }
  EFI_HANDLE Handle;
  return SmbiosEditInstall(Bs, Smbios, &Handle);
}

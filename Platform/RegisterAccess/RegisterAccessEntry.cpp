// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The register-access module's image entry.
#include "RegisterAccess.h"

extern "C" EFI_STATUS EFIAPI RegisterAccessEntryPoint(EFI_HANDLE ImageHandle,
                                                      EFI_SYSTEM_TABLE *SystemTable) {
  (void)ImageHandle;
  return RegisterAccessInstall(SystemTable->BootServices);
}

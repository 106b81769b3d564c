// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Image entry: needs nothing to start, and leaves only its end-of-DXE event.
#include "CleanupTrigger.h"

extern "C" EFI_STATUS EFIAPI CleanupTriggerEntryPoint(EFI_HANDLE ImageHandle,
                                                      EFI_SYSTEM_TABLE *SystemTable) {
  (void)ImageHandle;
  // A failed entry unloads the image; nothing of it was left armed.
  return CleanupTriggerArm(SystemTable->BootServices);
}

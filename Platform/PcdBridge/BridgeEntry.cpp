// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The bridge's image entry. It is dispatched right before the driver, so
// every module started earlier already holds the platform's own table, and
// the driver finds the bridge's.
#include "PcdBridge.h"

extern "C" EFI_STATUS EFIAPI PcdBridgeEntryPoint(EFI_HANDLE ImageHandle,
                                                 EFI_SYSTEM_TABLE *SystemTable) {
  (void)ImageHandle;
  return PcdBridgeInstall(SystemTable->BootServices);
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include <Library/AcpiDecode.h>
#include <Library/FirmwareAccess.h>
#include <Library/Primitives.h>

VOID CheckAcpiDecode() {
  const UINTN Control = PcieConfigBase + AcpiControlRegisterOffset;
  if ((MmioRead8(Control) & AcpiDecodeEnable) != 0) {
    return; // already decoded: leave the base wherever the platform put it
  }
  // Base first, so the block never decodes at a stale address.
  MmioWrite16(PcieConfigBase + AcpiBaseRegisterOffset, AcpiDefaultIoBase);
  MmioWrite8(Control, MmioRead8(Control) | AcpiDecodeEnable);
}

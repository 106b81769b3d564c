// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Kit/LpcAcpi.h"

LpcAcpiState ReadLpcAcpi(UINT64 Ecam) {
  return {ConfigRead16(Ecam, LpcBridge, Facts::Acpi::BaseRegister),
          ConfigRead8(Ecam, LpcBridge, Facts::Acpi::ControlRegister)};
}

void WriteLpcAcpiBase(UINT64 Ecam, UINT16 Base) {
  ConfigWrite16(Ecam, LpcBridge, Facts::Acpi::BaseRegister, Base);
}

void WriteLpcAcpiControl(UINT64 Ecam, UINT8 Control) {
  ConfigWrite8(Ecam, LpcBridge, Facts::Acpi::ControlRegister, Control);
}

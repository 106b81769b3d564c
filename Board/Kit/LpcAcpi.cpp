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

AcpiFunctionState ReadDriverAcpiFunction(UINT64 Ecam) {
  constexpr UINT32 VendorRegister = 0x00;
  constexpr UINT32 DeviceRegister = 0x02;
  constexpr UINT32 SubclassRegister = 0x0A; // the base class follows it
  return {ConfigRead16(Ecam, DriverAcpiFunction, VendorRegister),
          ConfigRead16(Ecam, DriverAcpiFunction, DeviceRegister),
          ConfigRead16(Ecam, DriverAcpiFunction, SubclassRegister),
          ConfigRead16(Ecam, DriverAcpiFunction, Facts::Acpi::BaseRegister),
          ConfigRead8(Ecam, DriverAcpiFunction, Facts::Acpi::ControlRegister)};
}

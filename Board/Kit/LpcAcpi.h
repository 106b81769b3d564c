// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The ACPI registers of q35's LPC bridge (0:1f.0): the I/O base at 0x40 and
// the decode enable in bit 7 of 0x44, the layout the board services driver
// expects of its power-management controller at 0:1f.2. The board gives the
// driver a configuration base two functions lower, so that the driver's fixed
// offsets land here.
#pragma once
#include "Kit/EcamConfig.h"

#include <BoardFacts.h>

inline constexpr PciLocation LpcBridge = {0, Facts::Acpi::PmcDevice, 0};
// What the board answers for token 107: the configuration base moved down by
// the distance between the driver's function and the LPC bridge's.
inline constexpr UINT64 LpcAcpiConfigBase(UINT64 Ecam) {
  return Ecam - (static_cast<UINT64>(Facts::Acpi::PmcFunction - LpcBridge.Function) << 12);
}

struct LpcAcpiState {
  UINT16 Base; // as read, including the I/O-space bit 0
  UINT8 Control;
  bool Decoded() const { return (Control & Facts::Acpi::DecodeEnable) != 0; }
};

LpcAcpiState ReadLpcAcpi(UINT64 Ecam);
void WriteLpcAcpiBase(UINT64 Ecam, UINT16 Base);
void WriteLpcAcpiControl(UINT64 Ecam, UINT8 Control);

// The function the driver's fixed offsets name from the configuration base
// itself (0:1f.2; on q35 the SATA controller). A platform whose DSC sets the
// real base has the driver write its registers 0x40 and 0x44, so the board
// shows them around the driver's start.
inline constexpr PciLocation DriverAcpiFunction = {Facts::Acpi::PmcBus, Facts::Acpi::PmcDevice,
                                                   Facts::Acpi::PmcFunction};
struct AcpiFunctionState {
  UINT16 Vendor;
  UINT16 Device;
  UINT16 Class; // base class and subclass
  UINT16 Base;
  UINT8 Control;
};
AcpiFunctionState ReadDriverAcpiFunction(UINT64 Ecam);

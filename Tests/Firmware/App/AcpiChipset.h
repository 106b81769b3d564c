// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The ACPI registers of q35's LPC bridge (0:1f.0, Kit/LpcAcpi.h) as the tests
// see them, with whether the ACPI timer counts where the block is decoded.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <BoardFacts.h>

inline constexpr UINT8 AcpiSciSelectLow = 0x01; // low bit of the SCI interrupt select

struct AcpiState {
  UINT16 Base; // as read, including the I/O-space bit 0
  UINT8 Control;
  bool TimerAt500; // the ACPI timer counts at 0x508
  bool TimerAt600; // ... at 0x608, where the firmware put it
};

AcpiState ReadAcpiState();
void WriteAcpiControl(UINT8 Control);
void WriteAcpiBase(UINT16 Base);

// The firmware's timer library reads the ACPI timer where it found it at
// start; nothing may wait on a timer until this has put it back.
void RestoreAcpi(const AcpiState &Firmware);

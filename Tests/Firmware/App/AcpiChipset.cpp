// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "AcpiChipset.h"

#include "Firmware.h"
#include "Kit/LpcAcpi.h"
#include "Kit/PortIo.h"

namespace {

constexpr UINT16 TimerOffset = 8;

// The timer runs at 3.58 MHz; a few thousand port reads are long enough to
// see it move, and an undecoded port reads all ones.
bool TimerCounts(UINT16 Base) {
  const UINT32 First = In32(Base + TimerOffset);
  if (First == 0xFFFFFFFF) {
    return false;
  }
  for (UINTN I = 0; I < 100000; I++) {
    if (In32(Base + TimerOffset) != First) {
      return true;
    }
  }
  return false;
}

} // namespace

AcpiState ReadAcpiState() {
  AcpiState S;
  const LpcAcpiState Registers = ReadLpcAcpi(TestEcamBase);
  S.Base = Registers.Base;
  S.Control = Registers.Control;
  S.TimerAt500 = TimerCounts(0x500);
  S.TimerAt600 = TimerCounts(0x600);
  return S;
}

void WriteAcpiControl(UINT8 Control) { WriteLpcAcpiControl(TestEcamBase, Control); }

void WriteAcpiBase(UINT16 Base) { WriteLpcAcpiBase(TestEcamBase, Base); }

void RestoreAcpi(const AcpiState &Firmware) {
  WriteAcpiBase(Firmware.Base);
  WriteAcpiControl(Firmware.Control);
}

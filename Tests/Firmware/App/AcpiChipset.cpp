#include "AcpiChipset.h"

#include "Kit/PortIo.h"
#include "PciConfig.h"

namespace {

constexpr UINT8 LpcDevice = 0x1F;
constexpr UINT32 AcpiBaseRegister = 0x40;
constexpr UINT32 AcpiControlRegister = 0x44;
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
  S.Base = PciRead16(0, LpcDevice, 0, AcpiBaseRegister);
  S.Control = PciRead8(0, LpcDevice, 0, AcpiControlRegister);
  S.TimerAt500 = TimerCounts(0x500);
  S.TimerAt600 = TimerCounts(0x600);
  return S;
}

void WriteAcpiControl(UINT8 Control) { PciWrite8(0, LpcDevice, 0, AcpiControlRegister, Control); }

void WriteAcpiBase(UINT16 Base) { PciWrite16(0, LpcDevice, 0, AcpiBaseRegister, Base); }

void RestoreAcpi(const AcpiState &Firmware) {
  WriteAcpiBase(Firmware.Base);
  WriteAcpiControl(Firmware.Control);
}

// The q35 chipset as this board's platform code reaches it: the memory-mapped
// configuration space that its host bridge decodes, and the LPC bridge's ACPI
// registers.
#pragma once
#include <Uefi/UefiBaseType.h>

#include "Kit/PciConfig.h"

// Base of the memory-mapped configuration space from the host bridge's
// PCIEXBAR register, read through the legacy configuration ports (they work
// from the first instruction on). 0 when decoding is off.
UINT64 Q35EcamBase();

// The LPC bridge's ACPI base (register 0x40) and control (register 0x44,
// decode enable in bit 7).
struct AcpiDecodeState {
  UINT16 Base;
  UINT8 Control;
  bool Decoded() const { return (Control & 0x80) != 0; }
};
AcpiDecodeState ReadAcpiDecode(UINT64 Ecam);

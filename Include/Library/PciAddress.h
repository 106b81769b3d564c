// PCI configuration registers as memory, through the register-access protocol.
#pragma once
#include <Uefi/UefiBaseType.h>

// Address at which the named configuration register can be loaded and stored.
// Device, function and register are masked to 5, 3 and 12 bits; the segment
// is not encoded (this platform has one).
UINTN PciConfigAddress(UINT8 Segment, UINT8 Bus, UINT8 Device, UINT8 Function, UINT32 Register);

// Configuration registers straight through the memory-mapped configuration
// space at Ecam: the board's own way in, independent of the register-access
// protocol that the driver goes through.
#pragma once
#include <Uefi/UefiBaseType.h>

struct PciLocation {
  UINT8 Bus;
  UINT8 Device;
  UINT8 Function;
};

UINT8 ConfigRead8(UINT64 Ecam, PciLocation At, UINT32 Register);
UINT16 ConfigRead16(UINT64 Ecam, PciLocation At, UINT32 Register);
UINT32 ConfigRead32(UINT64 Ecam, PciLocation At, UINT32 Register);
void ConfigWrite8(UINT64 Ecam, PciLocation At, UINT32 Register, UINT8 Value);
void ConfigWrite16(UINT64 Ecam, PciLocation At, UINT32 Register, UINT16 Value);

inline constexpr UINT32 PciCommandRegister = 0x04;
inline constexpr UINT16 PciCommandMemory = 0x0002;
inline constexpr UINT32 PciBar0 = 0x10;
inline constexpr UINT32 PciBar1 = 0x14;
inline constexpr UINT32 PciSecondaryBus = 0x19;   // of a bridge
inline constexpr UINT32 PciSubordinateBus = 0x1A; // of a bridge

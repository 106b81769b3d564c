// The application's own configuration accesses, straight through the
// memory-mapped configuration space: independent of the register-access
// protocol that the driver goes through.
#pragma once
#include "Firmware.h"

inline volatile VOID *PciConfig(UINT8 Bus, UINT8 Device, UINT8 Function, UINT32 Register) {
  return reinterpret_cast<volatile VOID *>(TestEcamBase + (static_cast<UINT64>(Bus) << 20) +
                                           (static_cast<UINT64>(Device) << 15) +
                                           (static_cast<UINT64>(Function) << 12) + Register);
}

inline UINT8 PciRead8(UINT8 B, UINT8 D, UINT8 F, UINT32 R) {
  return *static_cast<volatile UINT8 *>(PciConfig(B, D, F, R));
}
inline UINT16 PciRead16(UINT8 B, UINT8 D, UINT8 F, UINT32 R) {
  return *static_cast<volatile UINT16 *>(PciConfig(B, D, F, R));
}
inline UINT32 PciRead32(UINT8 B, UINT8 D, UINT8 F, UINT32 R) {
  return *static_cast<volatile UINT32 *>(PciConfig(B, D, F, R));
}
inline void PciWrite8(UINT8 B, UINT8 D, UINT8 F, UINT32 R, UINT8 V) {
  *static_cast<volatile UINT8 *>(PciConfig(B, D, F, R)) = V;
}
inline void PciWrite16(UINT8 B, UINT8 D, UINT8 F, UINT32 R, UINT16 V) {
  *static_cast<volatile UINT16 *>(PciConfig(B, D, F, R)) = V;
}

inline constexpr UINT32 PciCommandRegister = 0x04;
inline constexpr UINT16 PciCommandMemory = 0x0002;
inline constexpr UINT16 PciCommandMaster = 0x0004;

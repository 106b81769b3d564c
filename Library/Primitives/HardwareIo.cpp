// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Real hardware access: volatile loads and stores, and the x86 OUT instruction.
#include <Library/Primitives.h>

// The "memory" clobber keeps the compiler from moving memory accesses across the port write.
VOID PortWrite8(UINT16 Port, UINT8 Value) {
  __asm__ __volatile__("outb %b0, %w1" : : "a"(Value), "Nd"(Port) : "memory");
}

// Volatile keeps each call a real access of its own width, even when repeated; Address must be
// mapped and suitably aligned.
UINT8 MmioRead8(UINTN Address) { return *reinterpret_cast<volatile UINT8 *>(Address); }
UINT16 MmioRead16(UINTN Address) { return *reinterpret_cast<volatile UINT16 *>(Address); }
UINT32 MmioRead32(UINTN Address) { return *reinterpret_cast<volatile UINT32 *>(Address); }
VOID MmioWrite8(UINTN Address, UINT8 Value) {
  *reinterpret_cast<volatile UINT8 *>(Address) = Value;
}
VOID MmioWrite16(UINTN Address, UINT16 Value) {
  *reinterpret_cast<volatile UINT16 *>(Address) = Value;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include <Library/Primitives.h>

VOID *FillMemory(VOID *Buffer, UINTN Length, UINT8 Value) {
  auto *Bytes = static_cast<volatile UINT8 *>(Buffer);
  if (Length >= 4) {
    while ((reinterpret_cast<UINTN>(Bytes) & 3) != 0) {
      *Bytes++ = Value;
      Length--;
    }
    // Repeats the byte in all four lanes: 0xAB gives 0xABABABAB.
    const UINT32 Word = Value * 0x01010101u;
    for (; Length >= 4; Length -= 4, Bytes += 4) {
      *reinterpret_cast<volatile UINT32 *>(Bytes) = Word;
    }
  }
  while (Length-- > 0) {
    *Bytes++ = Value;
  }
  return Buffer;
}

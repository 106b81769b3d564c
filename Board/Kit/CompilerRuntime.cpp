// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The few routines the compiler may call on its own for block copies and
// fills; nothing else is linked into a freestanding image.
#include <Uefi/UefiBaseType.h>

extern "C" {

void *memcpy(void *Destination, const void *Source, UINTN Length) {
  auto *D = static_cast<volatile UINT8 *>(Destination);
  const auto *S = static_cast<const UINT8 *>(Source);
  while (Length-- > 0) {
    *D++ = *S++;
  }
  return Destination;
}

void *memset(void *Buffer, int Value, UINTN Length) {
  auto *B = static_cast<volatile UINT8 *>(Buffer);
  while (Length-- > 0) {
    *B++ = static_cast<UINT8>(Value);
  }
  return Buffer;
}

} // extern "C"

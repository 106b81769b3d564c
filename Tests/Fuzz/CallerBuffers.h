// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The two buffers a caller hands the LAN query, fenced so that a write to
// First[0..2] or past either record is caught: the fences hold a known
// pattern and, under AddressSanitizer, are poisoned so the access itself
// faults, whatever value it writes. Shift moves each record off its 8-byte
// boundary (bits 0-1: First + 3, bits 2-3: Second), as a caller's buffers
// may be; the fence bytes that then share the record's granule can only be
// checked by their pattern.
#pragma once
#include <Uefi/UefiBaseType.h>

namespace Fuzz {

class CallerBuffers {
public:
  explicit CallerBuffers(UINT8 Shift);
  ~CallerBuffers();
  CallerBuffers(const CallerBuffers &) = delete;
  CallerBuffers &operator=(const CallerBuffers &) = delete;

  UINT8 *First() { return Raw + FirstAt; }
  UINT8 *Second() { return Raw + SecondAt; }
  const UINT8 *Record(UINTN Function) const {
    return Raw + (Function == 0 ? FirstAt + 3 : SecondAt);
  }

  // Lifts the poison and checks every fence byte still holds its pattern.
  VOID CheckFences();

private:
  // Unshifted, First + 3 and Second start 8-byte granules, so exactly the 7
  // record bytes of each are addressable and everything around is poisoned.
  static constexpr UINTN Size = 48;
  bool IsRecordByte(UINTN Offset) const;
  static UINT8 Pattern(UINTN Offset) { return static_cast<UINT8>(0xC3 ^ (Offset * 7)); }

  const UINTN FirstAt;
  const UINTN SecondAt;
  alignas(16) UINT8 Raw[Size];
  bool Poisoned = false;
};

} // namespace Fuzz

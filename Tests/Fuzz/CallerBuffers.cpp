// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "CallerBuffers.h"

#include "Invariant.h"

#include <sanitizer/asan_interface.h>

namespace Fuzz {

// Lays two 7-byte records in one 48-byte array and makes every other byte a fence, guarded first
// by poison and then by pattern. The constructor fills and poisons, and CheckFences() lifts the
// poison and compares the bytes this predicate excludes.
bool CallerBuffers::IsRecordByte(UINTN Offset) const {
  return (Offset >= FirstAt + 3 && Offset < FirstAt + 10) ||
         (Offset >= SecondAt && Offset < SecondAt + 7);
}

CallerBuffers::CallerBuffers(UINT8 Shift)
    : FirstAt(13 + (Shift & 3)), SecondAt(32 + (Shift >> 2 & 3)) {
  for (UINTN I = 0; I < Size; I++) {
    Raw[I] = Pattern(I); // record bytes too, so an unwritten record byte shows
  }
  ASAN_POISON_MEMORY_REGION(Raw, 16);
  // Unshifted, this poisons 23 to 31; with Shift 3, FirstAt is 16 and it starts at 26.
  ASAN_POISON_MEMORY_REGION(Raw + FirstAt + 10, 32 - (FirstAt + 10));
  ASAN_POISON_MEMORY_REGION(Raw + SecondAt + 7, Size - (SecondAt + 7));
  Poisoned = true;
}

// Memory left poisoned would fault its next user.
CallerBuffers::~CallerBuffers() { ASAN_UNPOISON_MEMORY_REGION(Raw, Size); }

VOID CallerBuffers::CheckFences() {
  if (Poisoned) {
    // Reading a poisoned fence would itself fault.
    ASAN_UNPOISON_MEMORY_REGION(Raw, Size);
    Poisoned = false;
  }
  for (UINTN I = 0; I < Size; I++) {
    if (!IsRecordByte(I)) {
      Require(Raw[I] == Pattern(I), "caller byte %s[%lld] written (0x%02x)",
              I < SecondAt ? "First" : "Second",
              static_cast<long long>(I) - static_cast<long long>(I < SecondAt ? FirstAt : SecondAt),
              Raw[I]);
    }
  }
}

} // namespace Fuzz

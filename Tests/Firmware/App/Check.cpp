// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Check.h"

#include "Kit/Console.h"

namespace {
// Only the pointer is kept, so a name must outlive its unit.
const char *Unit = "-";
UINTN Passed;
UINTN Failed;

void Tally(bool Ok) {
  if (Ok) {
    Passed++;
  } else {
    Failed++;
  }
}
} // namespace

void CheckBeginUnit(const char *Name) {
  Unit = Name;
  Print("== %s\n", Name);
}

bool Check(bool Ok, const char *Format, ...) {
  Print("%s %s: ", Ok ? "ok  " : "FAIL", Unit);
  __builtin_va_list Args;
  __builtin_va_start(Args, Format);
  VPrint(Format, Args);
  __builtin_va_end(Args);
  Print("\n");
  Tally(Ok);
  return Ok;
}

bool CheckEq(UINT64 Have, UINT64 Want, const char *Format, ...) {
  const bool Ok = Have == Want;
  Print("%s %s: ", Ok ? "ok  " : "FAIL", Unit);
  __builtin_va_list Args;
  __builtin_va_start(Args, Format);
  VPrint(Format, Args);
  __builtin_va_end(Args);
  // On a pass both values are equal, so one is enough.
  if (Ok) {
    Print(" (0x%llx)\n", Have);
  } else {
    Print(" (have 0x%llx, want 0x%llx)\n", Have, Want);
  }
  Tally(Ok);
  return Ok;
}

void Report(const char *Format, ...) {
  Print("report: ");
  __builtin_va_list Args;
  __builtin_va_start(Args, Format);
  VPrint(Format, Args);
  __builtin_va_end(Args);
  Print("\n");
}

UINTN ChecksPassed() { return Passed; }
UINTN ChecksFailed() { return Failed; }

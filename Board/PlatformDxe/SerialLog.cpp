// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "SerialLog.h"

#include "Kit/Console.h"

void Log(const char *Format, ...) {
  __builtin_va_list Args;
  __builtin_va_start(Args, Format);
  Print("%s", BoardLogPrefix);
  VPrint(Format, Args);
  Print("\n");
  __builtin_va_end(Args);
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "FaultHook.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace Host {
namespace {

void AbortOnFault(const char *Message) {
  (void)std::fprintf(stderr, "host runtime fault: %s\n", Message);
  std::abort();
}

FaultHandler CurrentHandler = AbortOnFault;

} // namespace

FaultHandler SetFaultHandler(FaultHandler Handler) {
  const FaultHandler Previous = CurrentHandler;
  CurrentHandler = Handler != nullptr ? Handler : AbortOnFault;
  return Previous;
}

void Fault(const char *Format, ...) {
  char Message[512];
  va_list Args;
  va_start(Args, Format);
  (void)std::vsnprintf(Message, sizeof(Message), Format, Args); // a longer message is cut
  va_end(Args);
  CurrentHandler(Message);
}

} // namespace Host

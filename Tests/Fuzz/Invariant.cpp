// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Invariant.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {
namespace {
// Shared by SetStep and Report; "start" is what a failure before the first SetStep prints.
char Step[128] = "start";
} // namespace

void SetStep(const char *Format, ...) {
  va_list Args;
  va_start(Args, Format);
  // A longer step name is cut to 127 characters and still terminated.
  std::vsnprintf(Step, sizeof(Step), Format, Args);
  va_end(Args);
}

namespace {
// Takes a va_list so that Fail and Require can both forward their arguments. It ends in abort(),
// so neither caller resumes.
[[noreturn]] void Report(const char *Format, va_list Args) {
  std::fprintf(stderr, "invariant broken during %s: ", Step);
  std::vfprintf(stderr, Format, Args);
  std::fputc('\n', stderr);
  std::abort();
}
} // namespace

void Fail(const char *Format, ...) {
  va_list Args;
  va_start(Args, Format);
  Report(Format, Args);
}

void Require(bool Holds, const char *Format, ...) {
  if (Holds) {
    return;
  }
  va_list Args;
  va_start(Args, Format);
  Report(Format, Args);
}

} // namespace Fuzz

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// printf-style formatting into a std::string of whatever length the text needs.
#include "TextFormat.h"

#include <cstdarg>
#include <cstdio>

namespace BoardCheck {

std::string TextFormat(const char *Text, ...) {
  va_list Args, Again;
  va_start(Args, Text);
  va_copy(Again, Args);
  const int Length = std::vsnprintf(nullptr, 0, Text, Args);
  va_end(Args);
  std::string Out(Length > 0 ? static_cast<size_t>(Length) : 0, '\0');
  if (Length > 0) {
    (void)std::vsnprintf(Out.data(), Out.size() + 1, Text, Again); // Length, as measured
  }
  va_end(Again);
  return Out;
}

} // namespace BoardCheck

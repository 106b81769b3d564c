/*
 * Formats into a 512-byte stack buffer, so text beyond 511 characters is cut off.
 */
#include "TextFormat.h"

#include <cstdarg>
#include <cstdio>

namespace BoardCheck {

std::string TextFormat(const char *Text, ...) {
  char Out[512];
  va_list Args;
  va_start(Args, Text);
  std::vsnprintf(Out, sizeof(Out), Text, Args);
  va_end(Args);
  return Out;
}

} // namespace BoardCheck

/*
 * Builds JSON text from strings and ready-made values. Quote walks a string one character at a
 * time, with Utf8Length telling it how many bytes belong together, and JsonObject strings quoted
 * keys and their values into one body.
 */
#include "JsonText.h"

#include <cstdio>

namespace BoardCheck {
namespace {

// The length of the valid UTF-8 sequence at Text[At], or 0.
size_t Utf8Length(const std::string &Text, size_t At) {
  const auto Byte = [&](size_t I) { return static_cast<unsigned char>(Text[At + I]); };
  const unsigned char Lead = Byte(0);
  size_t Length;
  unsigned Low = 0x80, High = 0xBF; // the range of the second byte
  if (Lead < 0x80) {
    return 1;
  } else if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Low = Lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
    High = Lead == 0xED ? 0x9F : 0xBF; // no surrogates
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Low = Lead == 0xF0 ? 0x90 : 0x80;  // no overlong forms
    High = Lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
  } else {
    // Bytes 80 to C1 and F5 to FF cannot start a character.
    return 0;
  }
  // The length is tested first, so a sequence cut off by the end of the text is refused before its
  // later bytes are read.
  if (At + Length > Text.size() || Byte(1) < Low || Byte(1) > High) {
    return 0;
  }
  for (size_t I = 2; I < Length; I++) {
    if (Byte(I) < 0x80 || Byte(I) > 0xBF) {
      return 0;
    }
  }
  return Length;
}

} // namespace

std::string Quote(const std::string &Text) {
  std::string Out = "\"";
  for (size_t At = 0; At < Text.size();) {
    const unsigned char C = static_cast<unsigned char>(Text[At]);
    const size_t Length = Utf8Length(Text, At);
    char Escape[8];
    if (Length == 0) {
      // Writes two backslashes, JSON's form of one: byte FF becomes `\\xFF`, which a reader gets
      // back as `\xFF`.
      std::snprintf(Escape, sizeof(Escape), "\\\\x%02X", C);
      Out += Escape;
      At++;
      continue;
    }
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += static_cast<char>(C);
    } else if (C < 0x20 || C == 0x7F) {
      std::snprintf(Escape, sizeof(Escape), "\\u%04x", C);
      Out += Escape;
    } else {
      Out.append(Text, At, Length);
    }
    At += Length;
  }
  return Out + "\"";
}

JsonObject &JsonObject::Add(const std::string &Key, const std::string &Json) {
  // Json must already be valid JSON, as it goes in unquoted. The position is 0 only before the
  // first member, which therefore gets no comma.
  Body << (Body.tellp() > 0 ? ", " : "") << Quote(Key) << ": " << Json;
  return *this;
}

} // namespace BoardCheck

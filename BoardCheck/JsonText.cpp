// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// JSON text for the reports, and the escaping that keeps every byte apart from its escape.
#include "JsonText.h"

#include <cctype>
#include <cstdio>

namespace BoardCheck {

// At must be below Text.size(): at the size itself the string's terminating null would count as a
// one-byte sequence and give 1.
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
    return 0;
  }
  // The size test has to come first, as it keeps Byte(1) inside the text: a text that ends in a
  // lone 0xC3 wants two bytes, has one, and gives 0.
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

// An invalid byte is escaped alone and the scan resumes at the next one, so the bytes 41 F6 42
// become `A\xF6B`.
std::string Escaped(const std::string &Bytes) {
  std::string Out;
  for (size_t At = 0; At < Bytes.size();) {
    const size_t Length = Utf8Length(Bytes, At);
    if (Length == 0) {
      static const char Digits[] = "0123456789ABCDEF";
      const unsigned char C = static_cast<unsigned char>(Bytes[At++]);
      Out += "\\x";
      Out += Digits[C >> 4];
      Out += Digits[C & 0xF];
      continue;
    }
    // Bytes of a longer sequence are all 0x80 or above, so this matches only a real backslash; the
    // append below adds the second one.
    if (Bytes[At] == '\\') {
      Out += '\\';
    }
    Out.append(Bytes, At, Length);
    At += Length;
  }
  return Out;
}

std::optional<std::string> Unescaped(const std::string &Text) {
  std::string Bytes;
  for (size_t At = 0; At < Text.size(); At++) {
    if (Text[At] != '\\') {
      Bytes += Text[At];
    } else if (Text.compare(At, 2, "\\\\") == 0) {
      Bytes += '\\';
      // The loop's own increment steps over one character of the escape, so this skips only the
      // rest, as does the 3 below for `\xNN`.
      At++;
    } else if (Text.compare(At, 2, "\\x") == 0 && At + 3 < Text.size() &&
               std::isxdigit(static_cast<unsigned char>(Text[At + 2])) &&
               std::isxdigit(static_cast<unsigned char>(Text[At + 3]))) {
      Bytes += static_cast<char>(std::stoi(Text.substr(At + 2, 2), nullptr, 16));
      At += 3;
    } else {
      return std::nullopt;
    }
  }
  // Only the one spelling Escaped gives: `\xC3\xA9` for a valid `é` is not it.
  if (Escaped(Bytes) != Text) {
    return std::nullopt;
  }
  return Bytes;
}

// Two layers of escaping: the byte 0xF6 becomes `\xF6` and then `\\xF6` in the JSON, and one
// backslash byte ends up as four.
std::string Quote(const std::string &Text) {
  const std::string Safe = Escaped(Text);
  std::string Out = "\"";
  for (const char Byte : Safe) {
    const unsigned char C = static_cast<unsigned char>(Byte);
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += Byte;
    } else if (C < 0x20 || C == 0x7F) {
      char Escape[8];
      (void)std::snprintf(Escape, sizeof(Escape), "\\u%04x", C);
      Out += Escape;
    } else {
      Out += Byte;
    }
  }
  return Out + "\"";
}

// Key is quoted here but Json goes in as it stands, so it must already be JSON text. A key added
// twice is written twice.
JsonObject &JsonObject::Add(const std::string &Key, const std::string &Json) {
  Body << (Body.tellp() > 0 ? ", " : "") << Quote(Key) << ": " << Json;
  return *this;
}

} // namespace BoardCheck

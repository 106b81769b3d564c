// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The token file, read strictly: TokenFile.h says what it accepts.
#include "TokenFile.h"

#include "BadInput.h"
#include "InputFile.h"
#include "TextFormat.h"

#include <BoardTokens.h>

#include <cctype>
#include <cstdio>
#include <optional>

namespace BoardCheck {
namespace {

struct NamedToken {
  const char *Name;
  UINTN Token;
};
constexpr NamedToken Names[] = {{"PcdPcieConfigBase", PcdPcieConfigBase},
                                {"PcdLanBridgeLocator", PcdLanBridgeLocator},
                                {"PcdBoardVariantFlag", PcdBoardVariantFlag}};

std::string Trim(const std::string &Text) {
  const auto First = Text.find_first_not_of(" \t\r");
  if (First == std::string::npos) {
    return {};
  }
  return Text.substr(First, Text.find_last_not_of(" \t\r") - First + 1);
}

} // namespace

std::optional<UINT64> ParseNumber(const std::string &Text) {
  const bool Hex = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
  const std::string Digits = Hex ? Text.substr(2) : Text;
  if (Digits.empty()) {
    return std::nullopt;
  }
  UINT64 Value = 0;
  const UINT64 Base = Hex ? 16 : 10;
  for (char C : Digits) {
    const int Lower = std::tolower(static_cast<unsigned char>(C));
    UINT64 Digit;
    if (std::isdigit(static_cast<unsigned char>(C))) {
      Digit = static_cast<UINT64>(C - '0');
    } else if (Hex && Lower >= 'a' && Lower <= 'f') {
      Digit = static_cast<UINT64>(Lower - 'a') + 10;
    } else {
      return std::nullopt;
    }
    if (Value > (~0ULL - Digit) / Base) {
      return std::nullopt; // more than 64 bits
    }
    Value = Value * Base + Digit;
  }
  return Value;
}

namespace {

std::optional<UINTN> TokenNumber(const std::string &Text) {
  for (const NamedToken &N : Names) {
    if (Text == N.Name) {
      return N.Token;
    }
  }
  return ParseNumber(Text);
}

// Digits alone (decimal, or hex after 0x): a number, whatever its size.
bool AllDigits(const std::string &Text) {
  const bool Hex = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
  const std::string Digits = Hex ? Text.substr(2) : Text;
  for (char C : Digits) {
    if (!(Hex ? std::isxdigit(static_cast<unsigned char>(C))
              : std::isdigit(static_cast<unsigned char>(C)))) {
      return false;
    }
  }
  return !Digits.empty();
}

// Text, tabs and the line end aside, must be free of control characters.
void CheckCharacters(const std::string &Path, unsigned Line, const std::string &Text) {
  for (size_t I = 0; I < Text.size(); I++) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if ((C < 0x20 && C != '\t') || C == 0x7F) {
      Reject(Path, Line,
             TextFormat("control character 0x%02X at column %zu: expected `token = value` text", C,
                        I + 1));
    }
  }
}

} // namespace

std::string TokenName(UINTN Token) {
  for (const NamedToken &N : Names) {
    if (N.Token == Token) {
      return N.Name;
    }
  }
  return {};
}

TokenFile TokenFile::Load(const std::string &Path) {
  InputFile In(Path, {TokenFileLimit, TokenLineLimit, "a token file"});
  TokenFile File{Path, {}};
  std::string Text;
  while (In.Next(&Text)) {
    const unsigned Line = In.LineNumber();
    CheckCharacters(Path, Line, Text);
    const std::string Content = Trim(Text.substr(0, Text.find('#')));
    if (Content.empty()) {
      continue;
    }
    const auto Equals = Content.find('=');
    if (Equals == std::string::npos) {
      Reject(Path, Line, "expected `token = value`, found `" + Excerpt(Content) + "`");
    }
    const std::string Name = Trim(Content.substr(0, Equals));
    const std::string ValueText = Trim(Content.substr(Equals + 1));
    const std::optional<UINTN> Token = TokenNumber(Name);
    if (!Token && AllDigits(Name)) {
      Reject(Path, Line,
             "token number `" + Excerpt(Name) +
                 "` is too long for any token (token numbers are at most 64 bits)");
    }
    if (!Token) {
      Reject(Path, Line,
             "unknown token `" + Excerpt(Name) + "` (a number, or PcdPcieConfigBase, " +
                 "PcdLanBridgeLocator, PcdBoardVariantFlag)");
    }
    const std::optional<UINT64> Value = ParseNumber(ValueText);
    if (!Value) {
      Reject(Path, Line,
             "`" + Excerpt(ValueText) + "` is not a decimal or 0x-hex number of at most 64 bits");
    }
    if (auto Seen = File.Values.find(*Token); Seen != File.Values.end()) {
      Reject(Path, Line,
             "token " + std::to_string(*Token) + " given again (first at line " +
                 std::to_string(Seen->second.Line) + ")");
    }
    File.Values[*Token] = {*Value, Line};
  }
  return File;
}

void TokenFile::CheckWidth(UINTN Token, UINT8 Width) const {
  const TokenValue &Given = Values.at(Token);
  if (Width < 64 && (Given.Value >> Width) != 0) {
    Reject(Path, Given.Line,
           TextFormat("value 0x%llX is too wide for token %llu, which the driver reads as %u bits",
                      Given.Value, Token, Width));
  }
}

} // namespace BoardCheck

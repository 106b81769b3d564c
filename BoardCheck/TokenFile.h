// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The configuration-token values to check with: `token = value` lines,
// decimal or 0x-hex, `#` starting a comment. Tokens are numbers, or one of the
// names the driver gives its three named tokens.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <map>
#include <optional>
#include <string>

namespace BoardCheck {

// Far above any real token file (the driver reads some thirty tokens).
constexpr size_t TokenFileLimit = 1u << 20;
constexpr size_t TokenLineLimit = 1024;

struct TokenValue {
  UINT64 Value;
  unsigned Line; // where the file gives it
};

struct TokenFile {
  std::string Path;
  std::map<UINTN, TokenValue> Values;

  // Throws BadInput naming the file and line: not a regular file, larger
  // than TokenFileLimit, a control character, a malformed line.
  static TokenFile Load(const std::string &Path);
  // Throws BadInput when the value given for Token needs more than Width bits.
  void CheckWidth(UINTN Token, UINT8 Width) const;
};

// A whole decimal or 0x-hex number that fits 64 bits: no sign, no blank.
std::optional<UINT64> ParseNumber(const std::string &Text);

// The driver's name for Token, or empty.
std::string TokenName(UINTN Token);

} // namespace BoardCheck

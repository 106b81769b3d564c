// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// fuzz_board_check_tokens: any bytes as a token file. It is refused as
// `file:line: what was expected`, or its values, written out again one
// `token = 0xVALUE` a line, are read back the same.
#include "BoardCheckInput.h"
#include "TokenFile.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char *>(Data), Size);
  const std::string Path = Fuzz::WriteInput("board.tokens", Text);
  BoardCheck::TokenFile Tokens;
  try {
    Tokens = BoardCheck::TokenFile::Load(Path);
  } catch (const BoardCheck::BadInput &Error) {
    Fuzz::CheckRefusal(Error, {Path}, Fuzz::LinesIn(Text));
    return 0;
  }
  std::string Again;
  for (const auto &[Token, Value] : Tokens.Values) {
    if (Value.Line == 0 || Value.Line > Fuzz::LinesIn(Text)) {
      Fuzz::Broken("token " + std::to_string(Token) + " given at line " +
                   std::to_string(Value.Line) + ", not a line of the file");
    }
    char Line[64];
    std::snprintf(Line, sizeof Line, "%zu = 0x%llx\n", static_cast<size_t>(Token),
                  static_cast<unsigned long long>(Value.Value));
    Again += Line;
  }
  const std::string AgainPath = Fuzz::WriteInput("again", Again);
  Fuzz::CheckReadsBack(
      "accepted token values", [&] { return BoardCheck::TokenFile::Load(AgainPath); }, Tokens,
      [](const BoardCheck::TokenFile &Read, const BoardCheck::TokenFile &First) {
        bool Same = Read.Values.size() == First.Values.size();
        for (const auto &[Token, Value] : First.Values) {
          const auto It = Read.Values.find(Token);
          Same = Same && It != Read.Values.end() && It->second.Value == Value.Value;
        }
        return Same;
      });
  return 0;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// fuzz_board_check_dump: any bytes as a configuration-space dump. The checker
// refuses them as `file:line: what was expected`, or accepts functions that,
// written out again as lspci writes them, are read back the same.
#include "BoardCheckInput.h"
#include "DumpCheck.h"

#include <cstdio>

namespace {

// Feeds arbitrary bytes to the dump checker and, if they are accepted, tests that the result is
// stable. LspciText() prints the functions as a new dump, the checker reads that, and Same()
// compares both results. The printed form therefore has to be one the checker accepts, or the
// target reports a break.
std::string LspciText(const std::vector<BoardCheck::CheckedFunction> &Functions) {
  std::string Text;
  char Line[64];
  for (const BoardCheck::CheckedFunction &F : Functions) {
    if (!Text.empty()) {
      Text += "\n";
    }
    if (F.Domain != 0) {
      std::snprintf(Line, sizeof Line, "%04x:", F.Domain);
      Text += Line;
    }
    std::snprintf(Line, sizeof Line, "%02x:%02x.%x Function\n", F.At.Bus, F.At.Device,
                  F.At.Function);
    Text += Line;
    for (size_t At = 0; At < F.Bytes.size(); At += 16) {
      // The offset grows to three digits past the first 256 bytes: 0xf0 prints as f0:, 0x100 as
      // 100:.
      std::snprintf(Line, sizeof Line, At < 0x100 ? "%02zx:" : "%03zx:", At);
      Text += Line;
      for (size_t I = At; I < At + 16 && I < F.Bytes.size(); I++) {
        std::snprintf(Line, sizeof Line, " %02x", F.Bytes[I]);
        Text += Line;
      }
      Text += "\n";
    }
  }
  return Text;
}

bool Same(const std::vector<BoardCheck::CheckedFunction> &A,
          const std::vector<BoardCheck::CheckedFunction> &B) {
  if (A.size() != B.size()) {
    return false;
  }
  for (size_t I = 0; I < A.size(); I++) {
    if (A[I].Domain != B[I].Domain || !(A[I].At == B[I].At) || A[I].Bytes != B[I].Bytes) {
      return false;
    }
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char *>(Data), Size);
  const std::string Path = Fuzz::WriteInput("board.dump", Text);
  std::vector<BoardCheck::CheckedFunction> Functions;
  try {
    Functions = BoardCheck::CheckDump(Path);
  } catch (const BoardCheck::BadInput &Error) {
    // Refusing is a normal outcome; only its wording, file and line are checked.
    Fuzz::CheckRefusal(Error, {Path}, Fuzz::LinesIn(Text));
    return 0;
  }
  // Written under another name, so the input file is left as it was.
  const std::string Again = Fuzz::WriteInput("again.dump", LspciText(Functions));
  Fuzz::CheckReadsBack(
      "an accepted dump", [&] { return BoardCheck::CheckDump(Again); }, Functions, Same);
  return 0;
}

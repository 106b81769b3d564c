// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// board-check-codes [OUT]: the finding codes of FindingCodes.h, one a line as
// `code<TAB>warning|note<TAB>before|after<TAB>meaning`, into OUT (or standard
// output), for the build (the man page) and the tests (the schema's enums, the
// codes the sources raise).
#include "FindingCodes.h"

#include <cstdio>

int main(int Argc, char **Argv) {
  if (Argc > 2) {
    (void)std::fprintf(stderr, "usage: board-check-codes [OUT]\n");
    return 2;
  }
  std::FILE *Out = Argc == 2 ? std::fopen(Argv[1], "w") : stdout;
  if (Out == nullptr) {
    std::perror(Argv[1]);
    return 1;
  }
  for (const BoardCheck::FindingCode &C : BoardCheck::FindingCodes) {
    // A failed write shows in the stream's error state, checked once below.
    (void)std::fprintf(Out, "%s\t%s\t%s\t%s\n", C.Code,
                       C.Kind == BoardCheck::Warning ? "warning" : "note",
                       C.Mode == BoardCheck::Before ? "before" : "after", C.Meaning);
  }
  return std::fflush(Out) == 0 && !std::ferror(Out) && (Out == stdout || std::fclose(Out) == 0) ? 0
                                                                                                : 1;
}

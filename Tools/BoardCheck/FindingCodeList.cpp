// board-check-codes: the finding codes of FindingCodes.h, one a line as
// `code<TAB>warning|note<TAB>before|after<TAB>meaning`, for the build (the man
// page) and the tests (the schema's enums, the codes the sources raise).
#include "FindingCodes.h"

#include <cstdio>

int main() {
  for (const BoardCheck::FindingCode &C : BoardCheck::FindingCodes) {
    std::printf("%s\t%s\t%s\t%s\n", C.Code, C.Kind == BoardCheck::Warning ? "warning" : "note",
                C.Mode == BoardCheck::Before ? "before" : "after", C.Meaning);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

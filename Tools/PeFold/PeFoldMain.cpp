// pe-fold IN OUT
// Writes IN to OUT with its relocations folded into spare bytes of a
// read-only section when they fit, unchanged when they do not.
#include "PeFold.h"

#include <cstdio>
#include <fstream>
#include <iterator>

int main(int Argc, char **Argv) {
  if (Argc != 3) {
    std::fprintf(stderr, "usage: pe-fold IN OUT\n");
    return 2;
  }
  std::ifstream In(Argv[1], std::ios::binary);
  std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)),
                             std::istreambuf_iterator<char>());
  std::string Why;
  const FoldResult Result = FoldRelocations(Bytes, Why);
  if (Result == FoldResult::Refused) {
    std::fprintf(stderr, "%s: %s\n", Argv[1], Why.c_str());
    return 1;
  }
  if (Result == FoldResult::DoesNotFit) {
    std::printf("%s: relocations kept in their own section: %s\n", Argv[1], Why.c_str());
  }
  std::ofstream Out(Argv[2], std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char *>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  return Out ? 0 : 1;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// pe-fold LINKED IMAGE SYMBOLS
// The post-link step. LINKED is the linker's output with DWARF (base 0,
// /debug:dwarf); IMAGE is what the firmware loads: the DWARF split off, the
// CodeView record naming SYMBOLS' file name (its section a file unit longer
// when the record needs it), and the relocations folded into spare bytes of a
// read-only section when they fit (an image that needs none stays as it is).
// SYMBOLS is the symbol file: the same loaded
// sections, byte for byte, with the DWARF.
#include "PeFold.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

bool Write(const char *Path, const std::vector<uint8_t> &Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char *>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  return static_cast<bool>(Out);
}

} // namespace

int main(int Argc, char **Argv) {
  if (Argc != 4) {
    std::fprintf(stderr, "usage: pe-fold LINKED IMAGE SYMBOLS\n");
    return 2;
  }
  std::ifstream In(Argv[1], std::ios::binary);
  const std::vector<uint8_t> Linked((std::istreambuf_iterator<char>(In)),
                                    std::istreambuf_iterator<char>());
  const std::string SymbolPath = Argv[3];
  const std::string SymbolFile = SymbolPath.substr(SymbolPath.find_last_of('/') + 1);
  std::vector<uint8_t> Image;
  std::vector<uint8_t> Symbols;
  std::vector<std::string> Notes;
  std::string Why;
  if (!FoldLinkedImage(Linked, SymbolFile, Image, Symbols, Notes, Why)) {
    std::fprintf(stderr, "%s: %s\n", Argv[1], Why.c_str());
    return 1;
  }
  for (const std::string &Note : Notes) {
    std::printf("%s: %s\n", Argv[1], Note.c_str());
  }
  return Write(Argv[2], Image) && Write(Argv[3], Symbols) ? 0 : 1;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// pe-report IMAGE [--subsystem N] [--budget BYTES] [--symbols NAME] [--check]
// Prints the image's size, section table and CodeView entry; exits 1 when the
// image is over BYTES and, with --check, when it breaks a hardening or shape
// rule. The CodeView entry must name NAME, by default the image's own name
// with .debug for .efi.
#include "PeImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

int main(int Argc, char **Argv) {
  const char *Path = nullptr;
  uint16_t Subsystem = 11;
  unsigned long Budget = 0;
  bool Check = false;
  std::string Symbols;
  for (int I = 1; I < Argc; I++) {
    if (std::strcmp(Argv[I], "--subsystem") == 0 && I + 1 < Argc) {
      Subsystem = static_cast<uint16_t>(std::strtoul(Argv[++I], nullptr, 0));
    } else if (std::strcmp(Argv[I], "--budget") == 0 && I + 1 < Argc) {
      Budget = std::strtoul(Argv[++I], nullptr, 0);
    } else if (std::strcmp(Argv[I], "--symbols") == 0 && I + 1 < Argc) {
      Symbols = Argv[++I];
    } else if (std::strcmp(Argv[I], "--check") == 0) {
      Check = true;
    } else {
      Path = Argv[I];
    }
  }
  if (Path == nullptr) {
    std::fprintf(stderr, "usage: pe-report IMAGE [--subsystem N] [--budget BYTES] "
                         "[--symbols NAME] [--check]\n");
    return 2;
  }
  if (Symbols.empty()) {
    const std::string File = std::string(Path).substr(std::string(Path).find_last_of('/') + 1);
    Symbols = File.substr(0, File.rfind('.')) + ".debug";
  }
  std::ifstream In(Path, std::ios::binary);
  const std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)),
                                   std::istreambuf_iterator<char>());
  PeImage Image;
  std::string Error;
  if (!ParsePeImage(Bytes, Image, Error)) {
    std::fprintf(stderr, "%s: %s\n", Path, Error.c_str());
    return 1;
  }
  std::printf("%s: %llu bytes", Path, static_cast<unsigned long long>(Image.FileSize));
  if (Budget != 0) {
    std::printf(" (budget %lu: %s)", Budget, Image.FileSize <= Budget ? "within" : "OVER");
  }
  std::printf(", subsystem %u, DllCharacteristics 0x%04X, headers %u\n", Image.Subsystem,
              Image.DllCharacteristics, Image.SizeOfHeaders);
  // spare: the file bytes behind the section's data, which cost nothing to fill
  std::printf("  %-8s %8s %8s %8s %8s %6s  %s\n", "section", "rva", "vsize", "raw", "rawsize",
              "spare", "flags");
  for (const PeSection &S : Image.Sections) {
    std::printf("  %-8s %8X %8X %8X %8X %6u  %c%c%c\n", S.Name.c_str(), S.VirtualAddress,
                S.VirtualSize, S.RawOffset, S.RawSize,
                S.RawSize > S.VirtualSize ? S.RawSize - S.VirtualSize : 0,
                (S.Characteristics & PeSectionRead) ? 'R' : '-',
                (S.Characteristics & PeSectionWrite) ? 'W' : '-',
                (S.Characteristics & PeSectionExecute) ? 'X' : '-');
  }
  std::printf("  image base 0x%llX, CodeView entry: %s\n",
              static_cast<unsigned long long>(Image.ImageBase),
              Image.CodeView.Present ? Image.CodeView.Path.c_str() : "none");
  if (Budget != 0 && Image.FileSize > Budget) {
    std::fprintf(stderr, "%s: %llu bytes, over the budget of %lu by %llu\n", Path,
                 static_cast<unsigned long long>(Image.FileSize), Budget,
                 static_cast<unsigned long long>(Image.FileSize - Budget));
    return 1; // the build fails: an image over its budget is not shipped
  }
  if (!Check) {
    return 0;
  }
  const std::vector<std::string> Problems = CheckPeImage(Image, Subsystem, Symbols);
  for (const std::string &P : Problems) {
    std::printf("FAIL: %s\n", P.c_str());
  }
  return Problems.empty() ? 0 : 1;
}

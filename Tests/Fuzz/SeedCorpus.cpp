// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Writes the hand-made seeds of both targets (seed-*) into CORPUS-ROOT/lan and
// CORPUS-ROOT/driver; the build runs it whenever a scenario changes. Each LAN
// seed steers the query down one path; together they reach every branch of it.
#include "DriverScenario.h"
#include "InputStream.h"
#include "SeedScenarios.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

template <typename Scenario> std::vector<UINT8> Encode(Scenario S) {
  Fuzz::InputWriter Out;
  Fuzz::Visit(Out, S);
  return Out.Bytes;
}

} // namespace

int main(int Argc, char **Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS-ROOT\n", Argv[0]);
    return 2;
  }
  const std::string Root = Argv[1];
  std::vector<std::pair<std::string, std::vector<UINT8>>> Seeds;
  for (auto &[Name, S] : Seeds::LanSeeds()) {
    Seeds.push_back({Root + "/lan/seed-" + Name, Encode(S)});
  }
  for (auto &[Name, S] : Seeds::DriverSeeds()) {
    Seeds.push_back({Root + "/driver/seed-" + Name, Encode(S)});
  }
  for (const auto &[Path, Bytes] : Seeds) {
    std::ofstream Out(Path, std::ios::binary);
    Out.write(reinterpret_cast<const char *>(Bytes.data()),
              static_cast<std::streamsize>(Bytes.size()));
    if (!Out) {
      std::fprintf(stderr, "%s: cannot be written\n", Path.c_str());
      return 1;
    }
  }
  std::printf("%zu seeds written\n", Seeds.size());
  return 0;
}

// Writes the hand-made seeds of both targets (seed-*), or with --check
// compares them with the checked-in files. Each LAN seed steers the query
// down one path; together they reach every branch of it.
#include "DriverScenario.h"
#include "InputStream.h"
#include "SeedScenarios.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

template <typename Scenario> std::vector<UINT8> Encode(Scenario S) {
  Fuzz::InputWriter Out;
  Fuzz::Visit(Out, S);
  return Out.Bytes;
}

std::vector<UINT8> ReadFile(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int Argc, char **Argv) {
  const bool Check = Argc == 3 && std::string(Argv[1]) == "--check";
  if (!Check && Argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS-ROOT | --check CORPUS-ROOT\n", Argv[0]);
    return 2;
  }
  const std::string Root = Argv[Argc - 1];
  std::vector<std::pair<std::string, std::vector<UINT8>>> Seeds;
  for (auto &[Name, S] : Seeds::LanSeeds()) {
    Seeds.push_back({Root + "/lan/seed-" + Name, Encode(S)});
  }
  for (auto &[Name, S] : Seeds::DriverSeeds()) {
    Seeds.push_back({Root + "/driver/seed-" + Name, Encode(S)});
  }
  int Stale = 0;
  for (const auto &[Path, Bytes] : Seeds) {
    if (Check) {
      if (ReadFile(Path) != Bytes) {
        std::fprintf(stderr, "stale or missing seed: %s\n", Path.c_str());
        Stale++;
      }
    } else {
      std::ofstream(Path, std::ios::binary)
          .write(reinterpret_cast<const char *>(Bytes.data()),
                 static_cast<std::streamsize>(Bytes.size()));
    }
  }
  std::printf("%zu seeds %s, %d stale\n", Seeds.size(), Check ? "checked" : "written", Stale);
  return Stale == 0 ? 0 : 1;
}

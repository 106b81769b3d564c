// board-check: what the driver would do on a given board with given token
// values, from the driver's own code run against the board's configuration
// space. Never writes to the board.
#include "BadInput.h"
#include "BoardPlatform.h"
#include "DriverRun.h"
#include "DumpCheck.h"
#include "InputFile.h"
#include "Report.h"

#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

const std::string Usage =
    "usage: board-check --tokens FILE (--dump FILE | --live) [--ecam-base ADDRESS]\n"
    "                   [--read-device-memory] [--json]\n"
    "  --tokens FILE        token values: `token = value` lines (decimal or 0x-hex, # comments);\n"
    "                       a regular file of at most " +
    BoardCheck::SizeText(BoardCheck::TokenFileLimit) + "\n" +
    "  --dump FILE          configuration space from `lspci -xxx` or `lspci -xxxx` output; a\n"
    "                       regular file of at most " +
    BoardCheck::SizeText(BoardCheck::DumpFileLimit) + ", lines of at most " +
    BoardCheck::SizeText(BoardCheck::DumpLineLimit) + "\n" +
    "  --live               configuration space of this machine (sysfs; run it as root)\n"
    "  --ecam-base ADDRESS  where the board's configuration space is mapped (its MCFG base), to\n"
    "                       check token 107; live, it is read from the MCFG table\n"
    "  --read-device-memory live only: read the address bytes from the LAN functions'\n"
    "                       resource0 files (read-only); otherwise only their addresses show\n"
    "  --json               one JSON object instead of the text report (bad input too)\n"
    "exit status: 0 both LAN functions found with a memory BAR0 and no warning; 1 a warning;\n"
    "             2 bad or incomplete input (a token the driver reads is not given)\n";

struct Options {
  std::string Tokens;
  std::string Dump;
  bool Live = false;
  std::optional<UINT64> EcamBase;
  bool ReadDeviceMemory = false;
  bool Json = false;
};

bool JsonWanted = false;

[[noreturn]] void UsageError(const std::string &What) {
  std::cerr << "board-check: " << What << "\n" << Usage;
  if (JsonWanted) {
    BoardCheck::PrintJsonError(BoardCheck::BadInput("board-check", 0, What), std::cout);
  }
  std::exit(2);
}

Options Parse(int Argc, char **Argv) {
  Options O;
  for (int I = 1; I < Argc; I++) {
    JsonWanted = JsonWanted || std::strcmp(Argv[I], "--json") == 0;
  }
  for (int I = 1; I < Argc; I++) {
    const std::string Arg = Argv[I];
    auto Value = [&]() -> std::string {
      if (I + 1 >= Argc) {
        UsageError(Arg + " needs a value");
      }
      return Argv[++I];
    };
    if (Arg == "--tokens") {
      O.Tokens = Value();
    } else if (Arg == "--dump") {
      O.Dump = Value();
    } else if (Arg == "--live") {
      O.Live = true;
    } else if (Arg == "--ecam-base") {
      const std::string Text = Value();
      char *End = nullptr;
      O.EcamBase = std::strtoull(Text.c_str(), &End, 0);
      if (Text.empty() || *End != 0) {
        UsageError("--ecam-base: `" + Text + "` is not a number");
      }
    } else if (Arg == "--read-device-memory") {
      O.ReadDeviceMemory = true;
    } else if (Arg == "--json") {
      O.Json = true;
    } else if (Arg == "--help" || Arg == "-h") {
      std::cout << Usage;
      std::exit(0);
    } else {
      UsageError("unknown option " + Arg);
    }
  }
  if (O.Tokens.empty() || (O.Dump.empty() == !O.Live)) {
    UsageError("give --tokens and exactly one of --dump and --live");
  }
  if (O.ReadDeviceMemory && !O.Live) {
    UsageError("--read-device-memory reads a live system only");
  }
  return O;
}

std::vector<std::string> *FaultSink = nullptr;
void CollectFault(const char *Message) { FaultSink->push_back(Message); }

} // namespace

int main(int Argc, char **Argv) {
  const Options O = Parse(Argc, Argv);
  try {
    // The configuration space first: a user, who sees 64 bytes of each function live, is told
    // to run it as root whatever the token file holds.
    BoardCheck::ConfigSpace Space =
        O.Live ? BoardCheck::ConfigSpace::Live() : BoardCheck::ConfigSpace::FromDump(O.Dump);
    const BoardCheck::TokenFile Tokens = BoardCheck::TokenFile::Load(O.Tokens);
    if (O.EcamBase) {
      Space.EcamBase = O.EcamBase;
    }
    // Unchecked, the driver's own base stands for the board's.
    UINT64 Window = 0;
    if (Space.EcamBase) {
      Window = *Space.EcamBase;
    } else if (auto It = Tokens.Values.find(107); It != Tokens.Values.end()) {
      Window = It->second.Value;
    }
    BoardCheck::BoardPlatform Platform(Space, Tokens, Window, O.ReadDeviceMemory);
    FaultSink = &Platform.Faults;
    Host::SetFaultHandler(CollectFault);
    const BoardCheck::DriverRun Run = BoardCheck::RunDriver(Platform);
    const BoardCheck::Prediction P = BoardCheck::Predict(Platform, Run);
    if (O.Json) {
      BoardCheck::PrintJson(P, Space, std::cout);
    } else {
      BoardCheck::PrintText(P, Space, std::cout);
    }
    if (!P.Missing.empty()) {
      std::cerr << "board-check: " << O.Tokens
                << ": incomplete: the driver reads tokens it does not give: "
                << BoardCheck::MissingTokenNames(P.Missing) << "\n";
    }
    return P.ExitStatus();
  } catch (const BoardCheck::BadInput &Error) {
    std::cerr << "board-check: " << Error.what() << "\n";
    if (O.Json) {
      BoardCheck::PrintJsonError(Error, std::cout);
    }
    return 2;
  }
}

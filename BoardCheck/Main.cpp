// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// board-check: what the driver would do on a given board with given token
// values, from the driver's own code run against the board's configuration
// space. Never writes to the board.
#include "AfterFlash.h"
#include "BadInput.h"
#include "BoardPlatform.h"
#include "DriverRun.h"
#include "DumpCheck.h"
#include "FindingCodes.h"
#include "InputFile.h"
#include "Report.h"
#include "SysfsFiles.h"
#include "TokenFile.h"

#include <BoardTokens.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace {

const std::string Usage = // NOLINT(cert-err58-cpp): a catch could only end the tool too
    "usage: board-check --tokens FILE (--dump FILE | --live) [--ecam-base ADDRESS]\n"
    "                   [--read-device-memory] [--sysfs-root DIR] [--json] [--pci-ids FILE]\n"
    "       board-check --after-flash BEFORE.json [--sysfs-root DIR] [--json]\n"
    "       board-check --help | --version\n"
    "  --tokens FILE        token values: `token = value` lines (decimal or 0x-hex, # comments);\n"
    "                       a regular file of at most " +
    BoardCheck::SizeText(BoardCheck::TokenFileLimit) + "\n" +
    "  --dump FILE          configuration space from `lspci -xxx` or `lspci -xxxx` output (with\n"
    "                       `-v`'s decoded lines or without); a regular file of at most " +
    BoardCheck::SizeText(BoardCheck::DumpFileLimit) +
    ",\n                       lines of at most " +
    BoardCheck::SizeText(BoardCheck::DumpLineLimit) + "\n" +
    "  --live               configuration space of this machine (sysfs; run it as root)\n"
    "  --ecam-base ADDRESS  where the board's configuration space is mapped (its MCFG base), to\n"
    "                       check token 107; live, it is read from the MCFG table\n"
    "  --read-device-memory live only: read the address bytes from the LAN functions'\n"
    "                       resource0 files (read-only); otherwise only their addresses show\n"
    "  --json               one JSON object instead of the text report (bad input too)\n"
    "  --pci-ids FILE       name the functions from this pci.ids, not the system's\n"
    "  --after-flash BEFORE.json  on the booted board after the flash: whether what the OS\n"
    "                       shows is what BEFORE.json (--live --json, before the flash) predicted\n"
    "  --sysfs-root DIR     read the system's files under DIR instead of /sys\n"
    "exit status: 0 both LAN functions found with a memory BAR0 and no warning; 1 a warning;\n"
    "             2 bad or incomplete input (a token the driver reads is not given), or the\n"
    "             report could not be written\n";

// --help: the usage, then every finding code with its meaning (board-check(1) says more).
std::string HelpText() {
  std::string Text = Usage;
  const struct {
    BoardCheck::FindingMode Mode;
    BoardCheck::FindingKind Kind;
    const char *Title;
  } Groups[] = {
      {BoardCheck::Before, BoardCheck::Warning, "warnings (exit 1)"},
      {BoardCheck::Before, BoardCheck::Note, "notes (no effect on the exit status)"},
      {BoardCheck::After, BoardCheck::Warning, "--after-flash warnings (exit 1)"},
      {BoardCheck::After, BoardCheck::Note, "--after-flash notes"},
  };
  for (const auto &G : Groups) {
    Text += std::string(G.Title) + ":\n";
    for (const BoardCheck::FindingCode &C : BoardCheck::FindingCodes) {
      if (C.Mode == G.Mode && C.Kind == G.Kind) {
        Text += std::string("  ") + C.Code + ": " + C.Meaning + "\n";
      }
    }
  }
  return Text;
}

// One bus's share of configuration space: a base must be aligned to it.
constexpr UINT64 BusWindow = 1ull << 20;

struct Options {
  std::string Tokens;
  std::string Dump;
  bool Live = false;
  std::optional<UINT64> EcamBase;
  bool ReadDeviceMemory = false;
  bool Json = false;
  std::string AfterFlash;
  std::optional<std::string> SysfsRoot;
  bool PciIds = false;
};

bool JsonWanted = false;

// The report is what a script gates on: a report lost on the way (a full
// device, a closed reader) must not pass for a clean board.
int Delivered(int Status) {
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << "board-check: standard output: the report could not be written: "
              << std::strerror(errno) << "\n";
    return 2;
  }
  return Status;
}

[[noreturn]] void UsageError(const std::string &What) {
  std::cerr << "board-check: " << What << "\n" << Usage;
  if (JsonWanted) {
    BoardCheck::PrintJsonError(BoardCheck::BadInput("board-check", 0, What), std::cout);
  }
  std::exit(Delivered(2));
}

UINT64 EcamBase(const std::string &Text) {
  const std::optional<UINT64> Value = BoardCheck::ParseNumber(Text);
  if (!Value) {
    UsageError("--ecam-base: `" + BoardCheck::Excerpt(Text) +
               "` is not a decimal or 0x-hex number of at most 64 bits");
  }
  if (*Value % BusWindow != 0) {
    UsageError("--ecam-base: `" + BoardCheck::Excerpt(Text) +
               "` is not aligned to 1 MiB (one bus's share of configuration space)");
  }
  return *Value;
}

Options Parse(int Argc, char **Argv) {
  Options O;
  for (int I = 1; I < Argc; I++) {
    JsonWanted = JsonWanted || std::strcmp(Argv[I], "--json") == 0;
  }
  std::set<std::string> Given;
  for (int I = 1; I < Argc; I++) {
    const std::string Arg = Argv[I];
    if (!Given.insert(Arg).second && Arg.rfind("--", 0) == 0) {
      UsageError(Arg + " given twice");
    }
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
      O.EcamBase = EcamBase(Value());
    } else if (Arg == "--read-device-memory") {
      O.ReadDeviceMemory = true;
    } else if (Arg == "--json") {
      O.Json = true;
    } else if (Arg == "--pci-ids") {
      BoardCheck::ConfigSpace::NameList = Value();
      O.PciIds = true;
    } else if (Arg == "--after-flash") {
      O.AfterFlash = Value();
    } else if (Arg == "--sysfs-root") {
      O.SysfsRoot = Value();
    } else if (Arg == "--help" || Arg == "-h") {
      std::cout << HelpText();
      std::exit(Delivered(0));
    } else if (Arg == "--version") {
      std::cout << "board-check " BOARD_CHECK_VERSION "\n";
      std::exit(Delivered(0));
    } else {
      UsageError("unknown option " + Arg);
    }
  }
  if (!O.AfterFlash.empty()) {
    if (!O.Tokens.empty() || !O.Dump.empty() || O.Live || O.EcamBase || O.ReadDeviceMemory ||
        O.PciIds) {
      UsageError("--after-flash takes only --sysfs-root and --json: the rest is in its report");
    }
    return O;
  }
  if (O.SysfsRoot && !O.Live) {
    UsageError("--sysfs-root goes with --live or --after-flash");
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

int AfterFlash(const Options &O) {
  const BoardCheck::AfterFlashCheck C =
      BoardCheck::CheckAfterFlash(BoardCheck::LoadBeforeRun(O.AfterFlash));
  if (O.Json) {
    BoardCheck::PrintAfterFlashJson(C, std::cout);
  } else {
    BoardCheck::PrintAfterFlashText(C, std::cout);
  }
  return C.ExitStatus();
}

} // namespace

int main(int Argc, char **Argv) {
  // A reader that goes away is a failed write (EPIPE), not a silent death.
  (void)std::signal(SIGPIPE, SIG_IGN);
  if (fcntl(STDOUT_FILENO, F_GETFD) < 0) {
    // Closed, it would be taken by the next file opened (a dump, say).
    std::cerr << "board-check: standard output: closed: the report cannot be written\n";
    return 2;
  }
  const Options O = Parse(Argc, Argv);
  if (O.SysfsRoot) {
    BoardCheck::SetSysfsRoot(*O.SysfsRoot);
  }
  try {
    if (!O.AfterFlash.empty()) {
      return Delivered(AfterFlash(O));
    }
    // The configuration space first: a user, who sees 64 bytes of each function live, is told
    // to run it as root whatever the token file holds.
    BoardCheck::ConfigSpace Space =
        O.Live ? BoardCheck::ConfigSpace::Live() : BoardCheck::ConfigSpace::FromDump(O.Dump);
    const BoardCheck::TokenFile Tokens = BoardCheck::TokenFile::Load(O.Tokens);
    if (O.EcamBase) {
      if (Space.EcamBase != O.EcamBase) { // the MCFG's buses are those of its own base
        Space.FirstBus = 0;
        Space.LastBus = 0xFF;
      }
      Space.EcamBase = O.EcamBase;
    }
    // Unchecked, the driver's own base stands for the board's.
    UINT64 Window = 0;
    if (Space.EcamBase) {
      Window = *Space.EcamBase;
    } else if (auto It = Tokens.Values.find(PcdPcieConfigBase); It != Tokens.Values.end()) {
      Window = It->second.Value;
    }
    // Before the run below sets the driver's globals: a file that lacks a
    // token is told every token it lacks at once.
    std::vector<BoardCheck::MissingToken> EveryMissing;
    for (UINTN Token : BoardCheck::DriverTokens()) {
      if (Tokens.Values.count(Token) == 0) {
        EveryMissing = BoardCheck::EveryMissingToken(Space, Tokens, Window);
        break;
      }
    }
    BoardCheck::BoardPlatform Platform(Space, Tokens, Window, O.ReadDeviceMemory);
    FaultSink = &Platform.Faults;
    Host::SetFaultHandler(CollectFault);
    const BoardCheck::DriverRun Run = BoardCheck::RunDriver(Platform);
    BoardCheck::Prediction P = BoardCheck::Predict(Platform, Run);
    if (!P.Missing.empty() && EveryMissing.size() >= P.Missing.size()) {
      P.Missing = EveryMissing;
    }
    // What the system shows now, for --after-flash to compare with.
    const std::optional<BoardCheck::OsView> Os =
        O.Live ? std::optional(BoardCheck::ReadOsView(P)) : std::nullopt;
    if (O.Json) {
      BoardCheck::PrintJson(P, Space, std::cout, Os ? &*Os : nullptr);
    } else {
      BoardCheck::PrintText(P, Space, std::cout, Os ? &*Os : nullptr);
    }
    if (!P.Missing.empty()) {
      std::cerr << "board-check: " << O.Tokens
                << ": incomplete: the driver reads tokens it does not give: "
                << BoardCheck::MissingTokenNames(P.Missing) << "\n";
    }
    return Delivered(P.ExitStatus());
  } catch (const BoardCheck::BadInput &Error) {
    std::cerr << "board-check: " << Error.what() << "\n";
    if (O.Json) {
      BoardCheck::PrintJsonError(Error, std::cout);
    }
    return Delivered(2);
  } catch (const std::exception &Error) {
    // Nothing was predicted or compared: a gate must not read this as a warning, or a pass.
    std::cerr << "board-check: stopped: " << Error.what() << "\n";
    return Delivered(2);
  }
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board-check targets' input files and refusal check (BoardCheckInput.h).
#include "BoardCheckInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Fuzz {

[[noreturn]] void Broken(const std::string &What) {
  std::fprintf(stderr, "board-check invariant broken: %s\n", What.c_str());
  std::abort();
}

std::string ScratchFolder() {
  static const std::string Folder = [] {
    const std::string Name = "board-check-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(Name);
    std::atexit(
        [] { std::filesystem::remove_all("board-check-fuzz-" + std::to_string(getpid())); });
    return Name;
  }();
  return Folder;
}

std::string WriteInput(const std::string &Name, std::string_view Bytes) {
  const std::string Path = ScratchFolder() + "/" + Name;
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!Out.flush()) {
    Broken("cannot write the input file " + Path);
  }
  return Path;
}

unsigned LinesIn(std::string_view Text) {
  const auto Newlines = static_cast<unsigned>(std::count(Text.begin(), Text.end(), '\n'));
  return Text.empty() ? 1 : Newlines + (Text.back() != '\n' ? 1 : 0);
}

void CheckRefusal(const BoardCheck::BadInput &Error, std::initializer_list<std::string> Files,
                  unsigned MaxLine) {
  const std::string What = Error.what();
  if (std::find(Files.begin(), Files.end(), Error.File) == Files.end()) {
    Broken("refused naming " + Error.File + ", not a file it was given: " + What);
  }
  if (Error.Line > MaxLine) {
    Broken("refused at line " + std::to_string(Error.Line) + " of a file of " +
           std::to_string(MaxLine) + " lines: " + What);
  }
  const std::string Where =
      Error.File + (Error.Line != 0 ? ":" + std::to_string(Error.Line) : std::string()) + ": ";
  if (Error.Message.empty() || What != Where + Error.Message) {
    Broken("a refusal that is not `file:line: what was expected`: " + What);
  }
}

} // namespace Fuzz

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// What the board-check targets share: their input written as the file a
// reader takes (in a scratch folder of the working directory, removed at
// exit), and the check that a refusal is `file:line: what was expected` for
// a file the reader was given and a line the file has.
#pragma once
#include "BadInput.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Fuzz {

// The path of Name in this process's scratch folder, holding Bytes.
std::string WriteInput(const std::string &Name, std::string_view Bytes);
// This process's scratch folder, made on first use.
std::string ScratchFolder();

// Lines of Text as a reader counts them: a last line without its newline
// counts, and an empty file has the one empty line a refusal may name.
unsigned LinesIn(std::string_view Text);

// Aborts with what is wrong unless Error names one of Files, a line of 0 (the
// file as a whole) up to MaxLine, and says what was expected.
void CheckRefusal(const BoardCheck::BadInput &Error, std::initializer_list<std::string> Files,
                  unsigned MaxLine);

[[noreturn]] void Broken(const std::string &What);

// The stability half of the invariant: What (accepted as First), written out
// again and read by Again, is neither refused nor read as other than First.
template <typename Read, typename Value, typename Equal>
void CheckReadsBack(const std::string &What, Read Again, const Value &First, Equal Same) {
  try {
    if (!Same(Again(), First)) {
      Broken(What + ", written out again, reads as another");
    }
  } catch (const BoardCheck::BadInput &Error) {
    Broken(What + ", written out again, is refused: " + Error.what());
  }
}

} // namespace Fuzz

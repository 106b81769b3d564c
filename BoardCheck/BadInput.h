// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Input that board-check cannot work from: a malformed or inconsistent token
// file or configuration-space dump. The message names the file and line.
#pragma once
#include <stdexcept>
#include <string>

namespace BoardCheck {

struct BadInput : std::runtime_error {
  BadInput(const std::string &File, unsigned Line, const std::string &Message)
      : std::runtime_error(File + (Line != 0 ? ":" + std::to_string(Line) : std::string()) + ": " +
                           Message),
        File(File), Line(Line), Message(Message) {}
  std::string File;
  unsigned Line; // 0: the file as a whole
  std::string Message;
};

// "FILE:LINE: what", or "FILE: what" when Line is 0.
[[noreturn]] inline void Reject(const std::string &File, unsigned Line, const std::string &What) {
  throw BadInput(File, Line, What);
}

} // namespace BoardCheck

// Input that board-check cannot work from: a malformed or inconsistent token
// file or configuration-space dump. The message names the file and line.
#pragma once
#include <stdexcept>
#include <string>

namespace BoardCheck {

struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "FILE:LINE: what", or "FILE: what" when Line is 0.
[[noreturn]] inline void Reject(const std::string &File, unsigned Line, const std::string &What) {
  throw BadInput(File + (Line != 0 ? ":" + std::to_string(Line) : std::string()) + ": " + What);
}

} // namespace BoardCheck

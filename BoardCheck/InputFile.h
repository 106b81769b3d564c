// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A text input read once, line by line, within bounds: it must be a regular
// file, no larger than its limit (checked while reading, so a file that
// grows or misreports its size is stopped too) and with no line longer than
// its limit. Anything else is refused by file and line.
#pragma once
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace BoardCheck {

struct InputLimits {
  size_t FileBytes;
  size_t LineBytes;
  const char *What; // what the file is, for the refusals: "a dump", "a token file"
};

class InputFile {
public:
  // Throws BadInput: missing, unreadable, not a regular file, too large.
  InputFile(const std::string &Path, InputLimits Limits);
  ~InputFile();
  InputFile(const InputFile &) = delete;
  InputFile &operator=(const InputFile &) = delete;

  // The next line without its end (LF or CR LF); false at the end of the
  // file. A last line without an end counts as a line.
  bool Next(std::string *Line);
  // The line Next gave last (0 before the first).
  unsigned LineNumber() const { return Number; }
  const std::string &Path() const { return Name; }

private:
  bool Fill(); // reads more; false at the end of the file
  std::string Name;
  InputLimits Limits;
  int Fd = -1;
  std::string Buffer;
  size_t Start = 0; // of the first unread line in Buffer
  size_t Total = 0; // bytes read so far
  bool Ended = false;
  unsigned Number = 0;
};

// Up to 40 bytes of Text as it can be shown in a message: bytes outside
// printable ASCII as \xNN, "..." when cut.
std::string Excerpt(const std::string &Text);

// What a file of this mode is, for a refusal: "a directory", "a pipe".
const char *FileKind(mode_t Mode);
// Why Path could not be opened (Error, from open), saying what it is where that is the reason:
// a link, a loop of links on its path, a socket or a device; What names what was expected.
std::string CannotOpen(const std::string &Path, int Error, const std::string &What);

// "64 MiB", "1024 bytes".
std::string SizeText(size_t Bytes);

} // namespace BoardCheck

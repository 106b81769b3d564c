// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The bounded reader of text inputs: see InputFile.h.
#include "InputFile.h"

#include "BadInput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoardCheck {
namespace {

// Opens a regular file and hands out its lines from a buffer that Fill tops up and Next cuts. Next
// asks for more bytes just when the buffer holds no line end, and the limits are tested as the
// bytes arrive, so memory stays bounded by about one line limit plus one chunk. The helpers before
// the class word the refusals.
constexpr size_t Chunk = 64 * 1024;

} // namespace

const char *FileKind(mode_t Mode) {
  if (S_ISDIR(Mode)) {
    return "a directory";
  }
  if (S_ISCHR(Mode) || S_ISBLK(Mode)) {
    return "a device";
  }
  if (S_ISFIFO(Mode)) {
    return "a pipe";
  }
  if (S_ISSOCK(Mode)) {
    return "a socket";
  }
  return S_ISREG(Mode) ? "a regular file" : "not a regular file";
}

std::string CannotOpen(const std::string &Path, int Error, const std::string &What) {
  struct stat Info {};
  // lstat does not follow the last component, so ELOOP here means the loop lies in the directories
  // before it. Any other failure leaves the zeroed Info, and the text falls back to Error.
  if (lstat(Path.c_str(), &Info) != 0 && errno == ELOOP) {
    return "a loop of symbolic links on its path: expected " + What;
  }
  if (Error == ELOOP && S_ISLNK(Info.st_mode)) {
    return "a symbolic link: expected " + What + " as a regular file";
  }
  // A socket or a device the open itself refused (ENXIO, ENODEV): its kind is the reason.
  if (Info.st_mode != 0 && !S_ISREG(Info.st_mode) && !S_ISLNK(Info.st_mode) &&
      !S_ISDIR(Info.st_mode)) {
    return std::string(FileKind(Info.st_mode)) + ": expected " + What + " as a regular file";
  }
  return std::string("cannot be read: ") + std::strerror(Error) + " (expected " + What + ")";
}

std::string SizeText(size_t Bytes) {
  if (Bytes >= (1u << 20) && Bytes % (1u << 20) == 0) {
    return std::to_string(Bytes >> 20) + " MiB";
  }
  return std::to_string(Bytes) + " bytes";
}

std::string Excerpt(const std::string &Text) {
  constexpr size_t Shown = 40;
  std::string Out;
  for (size_t I = 0; I < Text.size() && I < Shown; I++) {
    // Unsigned, so that a byte such as 0xE9 prints as \xE9 and is not sign-extended.
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C >= 0x20 && C < 0x7F) {
      Out += static_cast<char>(C);
    } else {
      char Escape[8];
      (void)std::snprintf(Escape, sizeof(Escape), "\\x%02X", C);
      Out += Escape;
    }
  }
  return Text.size() > Shown ? Out + "..." : Out;
}

InputFile::InputFile(const std::string &Path, InputLimits Limits) : Name(Path), Limits(Limits) {
  // O_NONBLOCK keeps the open of a pipe without a writer from waiting, so that fstat can go on to
  // refuse it by kind.
  Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (Fd < 0) {
    Reject(Path, 0, CannotOpen(Path, errno, Limits.What));
  }
  struct stat Info {};
  std::string Refusal;
  if (fstat(Fd, &Info) != 0) {
    Refusal = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(Info.st_mode)) {
    Refusal =
        std::string(FileKind(Info.st_mode)) + ": expected " + Limits.What + " as a regular file";
  } else if (static_cast<unsigned long long>(Info.st_size) > Limits.FileBytes) {
    Refusal = "larger than " + SizeText(Limits.FileBytes) + ", the limit for " + Limits.What;
  }
  if (!Refusal.empty()) {
    // The destructor does not run when a constructor throws, so the descriptor is closed by hand.
    close(Fd);
    Reject(Path, 0, Refusal);
  }
}

InputFile::~InputFile() {
  if (Fd >= 0) {
    close(Fd);
  }
}

bool InputFile::Fill() {
  if (Ended) {
    return false;
  }
  if (Start > 0) {
    Buffer.erase(0, Start);
    Start = 0;
  }
  char Bytes[Chunk];
  ssize_t Got;
  do {
    Got = read(Fd, Bytes, sizeof(Bytes));
  } while (Got < 0 && errno == EINTR);
  if (Got < 0) {
    Reject(Name, Number + 1, std::string("cannot be read: ") + std::strerror(errno));
  }
  if (Got == 0) {
    Ended = true;
    return false;
  }
  Total += static_cast<size_t>(Got);
  // Counts what was really read, which stops a file that has grown since fstat.
  if (Total > Limits.FileBytes) {
    Reject(Name, 0, "larger than " + SizeText(Limits.FileBytes) + ", the limit for " + Limits.What);
  }
  Buffer.append(Bytes, static_cast<size_t>(Got));
  return true;
}

bool InputFile::Next(std::string *Line) {
  for (;;) {
    const size_t End = Buffer.find('\n', Start);
    const size_t Length = (End == std::string::npos ? Buffer.size() : End) - Start;
    // Without a line end, Length is the part read so far, so an endless line is refused early. A
    // CR counts towards the limit, the LF does not.
    if (Length > Limits.LineBytes) {
      Reject(Name, Number + 1,
             "line longer than " + SizeText(Limits.LineBytes) + ", the limit for " + Limits.What);
    }
    // Fill runs just when no line end was found. If it returns false, what is left is the last
    // line; it may have moved that text to the front, but it updates Start with it and Length
    // still holds.
    if (End != std::string::npos || (!Fill() && Length > 0)) {
      Line->assign(Buffer, Start, Length);
      Start += Length + (End != std::string::npos ? 1 : 0);
      if (!Line->empty() && Line->back() == '\r') {
        Line->pop_back();
      }
      Number++;
      return true;
    }
    if (Ended) {
      return false;
    }
  }
}

} // namespace BoardCheck

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The one reader of the system's files: see SysfsFiles.h.
#include "SysfsFiles.h"

#include "BadInput.h"
#include "InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace BoardCheck {
namespace {

// Made on first use, not before main, where nothing could catch a throw.
std::string &Root() {
  static std::string Folder = "/sys";
  return Folder;
}

// More entries than any sysfs folder holds (a domain has at most 65,536 functions).
constexpr size_t FolderEntryLimit = 65536;

[[noreturn]] void CannotRead(const std::string &Path, int Error, const char *What) {
  Reject(Path, 0, CannotOpen(Path, Error, What));
}

} // namespace

void SetSysfsRoot(const std::string &NewRoot) { Root() = NewRoot; }
const std::string &SysfsRoot() { return Root(); }
std::string SysfsPath(const std::string &Relative) { return Root() + "/" + Relative; }

std::string PciDevicePath(PciLocation At) {
  return SysfsPath("bus/pci/devices/0000:" + ToString(At));
}

std::optional<OpenedFile> OpenSysfsFile(const std::string &Path, const char *What) {
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (Fd < 0 && errno == ENOENT) {
    return std::nullopt;
  }
  if (Fd < 0) {
    CannotRead(Path, errno, What);
  }
  struct stat Info {};
  if (fstat(Fd, &Info) != 0) {
    const int Error = errno;
    close(Fd);
    CannotRead(Path, Error, What);
  }
  if (!S_ISREG(Info.st_mode)) {
    close(Fd);
    Reject(Path, 0,
           std::string(FileKind(Info.st_mode)) + ": expected " + What + " as a regular file");
  }
  return OpenedFile{Fd, static_cast<size_t>(Info.st_size)};
}

std::optional<std::vector<UINT8>> ReadSysfsFile(const std::string &Path, size_t Limit,
                                                const char *What) {
  const auto File = OpenSysfsFile(Path, What);
  if (!File) {
    return std::nullopt;
  }
  // One byte more than the limit: a file that holds it is refused whole.
  std::vector<UINT8> Bytes(Limit + 1);
  size_t Got = 0;
  while (Got < Bytes.size()) {
    const ssize_t N = read(File->Fd, Bytes.data() + Got, Bytes.size() - Got);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N < 0) {
      const int Error = errno;
      close(File->Fd);
      CannotRead(Path, Error, What);
    }
    if (N == 0) {
      break;
    }
    Got += static_cast<size_t>(N);
  }
  close(File->Fd);
  if (Got > Limit) {
    Reject(Path, 0, "larger than " + SizeText(Limit) + ", the limit for " + What);
  }
  Bytes.resize(Got);
  return Bytes;
}

std::optional<std::vector<std::string>> ListSysfsFolder(const std::string &Path, const char *What) {
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_DIRECTORY);
  if (Fd < 0 && errno == ENOENT) {
    return std::nullopt;
  }
  if (Fd < 0 && (errno == ENOTDIR || errno == ELOOP)) {
    const int Error = errno;
    struct stat Info {};
    if (lstat(Path.c_str(), &Info) != 0) {
      Reject(Path, 0, CannotOpen(Path, Error, What));
    }
    Reject(Path, 0,
           std::string(S_ISLNK(Info.st_mode) ? "a symbolic link" : FileKind(Info.st_mode)) +
               ": expected " + What + " as a directory");
  }
  if (Fd < 0) {
    Reject(Path, 0,
           std::string("cannot be listed: ") + std::strerror(errno) + " (expected " + What + ")");
  }
  DIR *Folder = fdopendir(Fd);
  if (Folder == nullptr) {
    const int Error = errno;
    close(Fd);
    Reject(Path, 0, std::string("cannot be listed: ") + std::strerror(Error));
  }
  std::vector<std::string> Names;
  for (;;) {
    errno = 0;
    const dirent *Entry = readdir(Folder);
    if (Entry == nullptr) {
      break;
    }
    if (std::strcmp(Entry->d_name, ".") == 0 || std::strcmp(Entry->d_name, "..") == 0) {
      continue;
    }
    if (Names.size() == FolderEntryLimit) {
      closedir(Folder);
      Reject(Path, 0,
             "more than " + std::to_string(FolderEntryLimit) + " entries, the limit for " + What);
    }
    Names.push_back(Entry->d_name);
  }
  const int Error = errno;
  closedir(Folder);
  if (Error != 0) {
    Reject(Path, 0, std::string("cannot be listed: ") + std::strerror(Error));
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

bool MayReadWholeConfigSpace() {
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct Data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &Header, Data) != 0) {
    return geteuid() == 0;
  }
  return (Data[CAP_SYS_ADMIN / 32].effective & (1u << (CAP_SYS_ADMIN % 32))) != 0;
}

} // namespace BoardCheck

/*
 * Reads small files and folders below a root that starts as /sys and can be replaced. Paths take
 * in the root when they are built, so SetSysfsRoot has to be called before them. A missing file
 * gives nullopt and other read errors go to Reject, but a folder that cannot be opened gives just
 * an empty list.
 */
#include "SysfsFiles.h"

#include "BadInput.h"
#include "InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace BoardCheck {
namespace {

std::string Root = "/sys";

} // namespace

void SetSysfsRoot(const std::string &NewRoot) { Root = NewRoot; }
const std::string &SysfsRoot() { return Root; }
std::string SysfsPath(const std::string &Relative) { return Root + "/" + Relative; }

std::string PciDevicePath(PciLocation At) {
  return SysfsPath("bus/pci/devices/0000:" + ToString(At));
}

std::optional<std::vector<UINT8>> ReadSysfsFile(const std::string &Path, size_t Limit) {
  // O_NONBLOCK keeps the open from waiting if the path is a FIFO.
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (Fd < 0 && errno == ENOENT) {
    return std::nullopt;
  }
  if (Fd < 0) {
    Reject(Path, 0, std::string("cannot be read: ") + std::strerror(errno));
  }
  // One byte beyond the limit shows an oversized file without reading it all: exactly Limit bytes
  // pass.
  std::vector<UINT8> Bytes(Limit + 1);
  size_t Got = 0;
  while (Got < Bytes.size()) {
    const ssize_t N = read(Fd, Bytes.data() + Got, Bytes.size() - Got);
    if (N < 0 && errno == EINTR) {
      continue;
    }
    if (N < 0) {
      // Saved first, because close may change errno.
      const int Error = errno;
      close(Fd);
      Reject(Path, 0, std::string("cannot be read: ") + std::strerror(Error));
    }
    if (N == 0) {
      break;
    }
    Got += static_cast<size_t>(N);
  }
  close(Fd);
  if (Got > Limit) {
    Reject(Path, 0, "larger than " + SizeText(Limit) + ", more than this file ever holds");
  }
  Bytes.resize(Got);
  return Bytes;
}

std::vector<std::string> SysfsFolder(const std::string &Path) {
  std::vector<std::string> Names;
  DIR *Folder = opendir(Path.c_str());
  if (Folder == nullptr) {
    return Names;
  }
  while (const dirent *Entry = readdir(Folder)) {
    if (std::strcmp(Entry->d_name, ".") != 0 && std::strcmp(Entry->d_name, "..") != 0) {
      Names.push_back(Entry->d_name);
    }
  }
  closedir(Folder);
  // readdir promises no order; sorting makes the result repeatable.
  std::sort(Names.begin(), Names.end());
  return Names;
}

} // namespace BoardCheck

// The operating system's own files, read under a sysfs root that the
// command line can move (a small sysfs-shaped folder in the tests). Each
// file is read once and bounded: sysfs reports sizes it does not keep to.
#pragma once
#include "ConfigSpace.h"

#include <optional>
#include <string>
#include <vector>

namespace BoardCheck {

// "/sys" unless --sysfs-root names another folder.
void SetSysfsRoot(const std::string &Root);
const std::string &SysfsRoot();
// Root + "/" + Relative.
std::string SysfsPath(const std::string &Relative);
// The function's folder: ".../bus/pci/devices/0000:BB:DD.F".
std::string PciDevicePath(PciLocation At);

// The file's bytes; nullopt when it does not exist. Throws BadInput (the
// file as a whole) when it cannot be read or holds more than Limit bytes.
std::optional<std::vector<UINT8>> ReadSysfsFile(const std::string &Path, size_t Limit);

// The entries of a folder, sorted; empty when it does not exist.
std::vector<std::string> SysfsFolder(const std::string &Path);

} // namespace BoardCheck

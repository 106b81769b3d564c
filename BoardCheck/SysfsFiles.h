// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The operating system's own files, read under a sysfs root that the
// command line can move (a small sysfs-shaped folder in the tests), all
// through one reader: each file opened without blocking and without
// following a link of its own (the folders on its path may be links, as the
// function entries under bus/pci/devices are), its kind checked before a
// byte is read, and its size bounded while reading, since sysfs reports
// sizes it does not keep to. What cannot be read is refused by name, never
// taken for absent.
#pragma once
#include "PciLocation.h"

#include <Uefi/UefiBaseType.h>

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

// A regular file opened for reading, its size from fstat; What names it for
// the refusals ("the SMBIOS table"). nullopt when it does not exist; throws
// BadInput (the file as a whole) when it is a link, a pipe, a device or a
// folder, or cannot be opened. The caller closes the descriptor.
struct OpenedFile {
  int Fd;
  size_t Size;
};
std::optional<OpenedFile> OpenSysfsFile(const std::string &Path, const char *What);

// The file's bytes; nullopt when it does not exist. Throws BadInput (the
// file as a whole) as OpenSysfsFile does, and when it holds more than Limit
// bytes: refused, never cut short.
std::optional<std::vector<UINT8>> ReadSysfsFile(const std::string &Path, size_t Limit,
                                                const char *What);

// The entries of a folder (no link itself), sorted; nullopt when it does not
// exist. Throws BadInput when it is not a folder, cannot be listed or holds
// more than a folder of sysfs ever does.
std::optional<std::vector<std::string>> ListSysfsFolder(const std::string &Path, const char *What);

// Whether this process may read all of a function's configuration space
// (the capability the kernel asks for past its first 64 bytes): the advice
// to run as root is for those that may not.
bool MayReadWholeConfigSpace();

} // namespace BoardCheck

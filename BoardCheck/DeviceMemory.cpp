// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Device memory read from the owning function's resource0: see DeviceMemory.h.
#include "DeviceMemory.h"

#include "SysfsFiles.h"
#include "TextFormat.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace BoardCheck {
namespace {

// The function whose BAR0 base is the highest at or below Source.
std::optional<std::pair<PciLocation, UINT64>> Owner(const ConfigSpace &Space, UINT64 Source) {
  std::optional<std::pair<PciLocation, UINT64>> Best;
  for (int Bus = 0; Bus < 256; Bus++) {
    for (int Device = 0; Device < 32; Device++) {
      for (int Function = 0; Function < 8; Function++) {
        const PciLocation At{static_cast<UINT8>(Bus), static_cast<UINT8>(Device),
                             static_cast<UINT8>(Function)};
        const std::optional<UINT64> Base = Space.MemoryBase(At);
        if (Base && *Base <= Source && (!Best || *Base > Best->second)) {
          Best = {{At, *Base}};
        }
      }
    }
  }
  return Best;
}

} // namespace

bool ReadLiveDeviceMemory(const ConfigSpace &Space, UINT64 Source, VOID *Destination, UINTN Length,
                          std::string *Note) {
  const auto Found = Owner(Space, Source);
  if (!Found) {
    *Note = TextFormat("0x%llx: no function's BAR0 decodes it", Source);
    return false;
  }
  const auto [At, Base] = *Found;
  const std::string Path = PciDevicePath(At) + "/resource0";
  // A pipe, a device, a folder or a link in its place is refused (BadInput).
  const auto File = OpenSysfsFile(Path, "a function's memory resource");
  if (!File) {
    *Note = TextFormat("0x%llx: ", Source) + Path + ": " + std::strerror(ENOENT);
    return false;
  }
  const UINT64 Offset = Source - Base;
  if (Length > File->Size || Offset > File->Size - Length) {
    *Note = TextFormat("0x%llx: ", Source) + Path +
            TextFormat(": outside the resource (%zu bytes)", File->Size);
    close(File->Fd);
    return false;
  }
  const long Page = sysconf(_SC_PAGESIZE);
  const UINT64 MapStart = Offset & ~static_cast<UINT64>(Page - 1);
  const size_t MapLength = static_cast<size_t>(Offset - MapStart + Length);
  void *Map =
      mmap(nullptr, MapLength, PROT_READ, MAP_SHARED, File->Fd, static_cast<off_t>(MapStart));
  const int Error = errno;
  close(File->Fd);
  if (Map == MAP_FAILED) {
    *Note = TextFormat("0x%llx: mapping ", Source) + Path + ": " + std::strerror(Error);
    return false;
  }
  // Register reads, byte by byte, as the firmware's copy would make them.
  const volatile UINT8 *Bytes = static_cast<const volatile UINT8 *>(Map) + (Offset - MapStart);
  for (UINTN I = 0; I < Length; I++) {
    static_cast<UINT8 *>(Destination)[I] = Bytes[I];
  }
  munmap(Map, MapLength);
  return true;
}

} // namespace BoardCheck

/*
 * Copies device memory by finding which function's BAR0 the address belongs to, then mapping that
 * function's resource0 file and reading the bytes out of it. The owner comes from the ConfigSpace
 * snapshot, which knows where a BAR starts but not its size; the size of the opened file settles
 * whether the range fits. Each failure returns before Destination is touched.
 */
#include "DeviceMemory.h"

#include "SysfsFiles.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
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
        // With bases 0xF0000000 and 0xF0100000, address 0xF0100010 goes to the second. On equal
        // bases the first location scanned stays.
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
  char Text[4352]; // room for a path under any sysfs root
  const auto Found = Owner(Space, Source);
  if (!Found) {
    std::snprintf(Text, sizeof(Text), "0x%llx: no function's BAR0 decodes it", Source);
    *Note = Text;
    return false;
  }
  const auto [At, Base] = *Found;
  const std::string Path = PciDevicePath(At) + "/resource0";
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat Info {};
  const UINT64 Offset = Source - Base;
  // The resource file is as long as the BAR, so a range running past its end is refused here:
  // offset 0x1FFFC with 6 bytes does not fit in 0x20000.
  if (Fd < 0 || fstat(Fd, &Info) != 0 || Offset + Length > static_cast<UINT64>(Info.st_size)) {
    std::snprintf(Text, sizeof(Text), "0x%llx: %s: %s", Source, Path.c_str(),
                  Fd < 0 ? std::strerror(errno) : "outside the resource");
    *Note = Text;
    if (Fd >= 0) {
      close(Fd);
    }
    return false;
  }
  const long Page = sysconf(_SC_PAGESIZE);
  // mmap takes only page-aligned offsets. With 4 KiB pages, offset 0x1234 and length 6 map 0x23A
  // bytes from 0x1000, and the copy starts 0x234 bytes in.
  const UINT64 MapStart = Offset & ~static_cast<UINT64>(Page - 1);
  const size_t MapLength = static_cast<size_t>(Offset - MapStart + Length);
  void *Map = mmap(nullptr, MapLength, PROT_READ, MAP_SHARED, Fd, static_cast<off_t>(MapStart));
  // The mapping stays valid without the descriptor.
  close(Fd);
  if (Map == MAP_FAILED) {
    std::snprintf(Text, sizeof(Text), "0x%llx: mapping %s: %s", Source, Path.c_str(),
                  std::strerror(errno));
    *Note = Text;
    return false;
  }
  // Register reads, byte by byte, as the firmware's copy would make them.
  const volatile UINT8 *Bytes = static_cast<const volatile UINT8 *>(Map) + (Offset - MapStart);
  // volatile keeps the compiler from merging these loads into wider ones or a memcpy.
  for (UINTN I = 0; I < Length; I++) {
    static_cast<UINT8 *>(Destination)[I] = Bytes[I];
  }
  munmap(Map, MapLength);
  return true;
}

} // namespace BoardCheck

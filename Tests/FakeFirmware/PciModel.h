// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// PCI configuration space as the driver sees it: functions with sparse
// registers, bridges, and device memory behind memory BARs. The same space is
// reachable through two windows that are not host memory, so a stray
// dereference faults instead of reading something: the configuration base the
// platform publishes (token 107), from which only the power-management
// controller's two ACPI registers may be reached, and the window in which the
// register-access protocol answers, for every other register. An access
// through the wrong window is a fault.
#pragma once
#include "HostNames.h"
#include <BoardFacts.h>
#include <OracleTypes.h>
#include <PackageProtocols.h>
#include <Uefi/UefiBaseType.h>

#include <algorithm>
#include <bit>
#include <compare>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace Fake {

// Both non-canonical on x86-64: a direct load from either traps.
inline constexpr UINTN FakeConfigBase = 0x0BAD000000000000ULL;
inline constexpr UINTN FakeRegisterWindow = 0x0C0DE00000000000ULL;
inline constexpr UINTN FakeWindowSize = 256ULL << 20; // buses 0-255
// Memory behind each memory BAR0: a power of two that holds the station
// address registers, with room for a copy of 8 bytes from the higher one.
inline constexpr UINT64 DeviceWindowSize =
    std::bit_ceil(std::max(Facts::Lan::MacLowOffset, Facts::Lan::MacHighOffset) + 8);

// How an address reached configuration space.
enum class Route : UINT8 { ConfigBase, RegisterAccess };

using Oracle::PciLocation;

inline constexpr UINTN FakeConfigAddress(PciLocation At, UINT16 Register,
                                         Route Via = Route::RegisterAccess) {
  return (Via == Route::ConfigBase ? FakeConfigBase : FakeRegisterWindow) +
         (static_cast<UINTN>(At.Bus) << 20) + (static_cast<UINTN>(At.Device) << 15) +
         (static_cast<UINTN>(At.Function) << 12) + Register;
}

class PciFunction {
public:
  // Only registers set here exist; any other access to a present function faults.
  PciFunction &Set8(UINT16 Register, UINT8 Value);
  PciFunction &Set16(UINT16 Register, UINT16 Value);
  PciFunction &Set32(UINT16 Register, UINT32 Value);
  bool Defined(UINT16 Register, UINT8 Width) const;
  UINT32 Get(UINT16 Register, UINT8 Width) const;

  PciFunction &SetBars(UINT32 Bar0, UINT32 Bar1); // raw values, for odd cases
  PciFunction &SetMemoryBar64(UINT64 Base);
  // Where BAR0 (with BAR1 for a 64-bit BAR) currently decodes memory, if anywhere.
  std::optional<UINT64> MemoryBase() const;

  // Device memory, sparse: bytes never set are not modelled and fault when copied.
  PciFunction &SetDeviceBytes(UINT64 Offset, std::initializer_list<UINT8> Bytes);
  std::optional<UINT8> DeviceByte(UINT64 Offset) const;

private:
  std::map<UINT16, UINT8> Config;
  std::map<UINT64, UINT8> Memory;
};

struct ConfigAccess {
  PciLocation At;
  UINT16 Register;
  UINT8 Width; // in bytes
  bool Write;
  UINT32 Value;
  Route Via = Route::RegisterAccess;
  UINTN ServiceCallsBefore = 0; // boot-service calls logged before it, to order the two logs
};

struct DeviceCopy {
  UINT64 Source;
  UINTN Length;
  bool operator==(const DeviceCopy &) const = default;
};

class PciModel {
public:
  PciModel();
  PciModel(const PciModel &) = delete;
  PciModel &operator=(const PciModel &) = delete;

  PciFunction &Add(PciLocation At, UINT32 VendorDevice);
  PciFunction &AddBridge(PciLocation At, UINT8 Secondary, UINT8 Subordinate);
  VOID Remove(PciLocation At) { Functions.erase(At); }
  PciFunction *Find(PciLocation At);
  const PciFunction *Find(PciLocation At) const;

  BOARD_REGISTER_ACCESS_PROTOCOL *Protocol() { return &Table; }
  UINTN GetRegisterAddress(const BOARD_REGISTER_ADDRESS *Request); // checks the record, logs it

  // Splits a fake address into window, location and register; false when
  // outside both windows.
  static bool Decode(UINTN Address, Route *Via, PciLocation *At, UINT16 *Register);
  // The one thing reached from the configuration base: the power-management
  // controller's ACPI base and control registers.
  static bool ReachedFromConfigBase(PciLocation At, UINT16 Register);
  // CopyMem from device memory: faults unless [Source, Source + Length) is
  // modelled device memory of one present function.
  VOID CopyFromDevice(VOID *Destination, UINT64 Source, UINTN Length);
  // The same bytes as a test sees them: nothing logged, false where a copy
  // would fault.
  bool PeekDevice(UINT64 Source, UINT8 *Into, UINTN Length) const;

  std::vector<BOARD_REGISTER_ADDRESS> Requests;
  std::vector<ConfigAccess> Accesses;
  std::vector<DeviceCopy> Copies;

  UINTN AccessCount(PciLocation At, UINT16 Register, bool Write) const;
  UINTN AccessCount(bool Write) const;

private:
  // The function whose mapped BAR0 window holds [Source, Source + Length).
  const PciFunction *Holding(UINT64 Source, UINTN Length, PciLocation *At) const;

  std::map<PciLocation, PciFunction> Functions;
  BOARD_REGISTER_ACCESS_PROTOCOL Table{};
};

} // namespace Fake

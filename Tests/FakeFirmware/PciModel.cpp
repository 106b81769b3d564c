// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "PciModel.h"

#include "HostNames.h"
#include "StandardLayout.h"

#include <BoardFacts.h>

#include <algorithm>

namespace Fake {

PciFunction &PciFunction::Set8(UINT16 Register, UINT8 Value) {
  Config[Register] = Value;
  return *this;
}

PciFunction &PciFunction::Set16(UINT16 Register, UINT16 Value) {
  return Set8(Register, static_cast<UINT8>(Value))
      .Set8(Register + 1, static_cast<UINT8>(Value >> 8));
}

// Set32(0x10, 0x11223344) stores 0x44, 0x33, 0x22 and 0x11 at 0x10 to 0x13.
PciFunction &PciFunction::Set32(UINT16 Register, UINT32 Value) {
  return Set16(Register, static_cast<UINT16>(Value))
      .Set16(Register + 2, static_cast<UINT16>(Value >> 16));
}

// One missing byte makes the whole access undefined, so a register set with Set8 can't be read two
// bytes wide unless its neighbour was set too.
bool PciFunction::Defined(UINT16 Register, UINT8 Width) const {
  for (UINT8 I = 0; I < Width; I++) {
    if (Config.count(static_cast<UINT16>(Register + I)) == 0) {
      return false;
    }
  }
  return true;
}

// Callers check Defined first: at() throws for a byte that was never set.
UINT32 PciFunction::Get(UINT16 Register, UINT8 Width) const {
  UINT32 Value = 0;
  for (UINT8 I = 0; I < Width; I++) {
    Value |= static_cast<UINT32>(Config.at(static_cast<UINT16>(Register + I))) << (8 * I);
  }
  return Value;
}

PciFunction &PciFunction::SetBars(UINT32 Bar0, UINT32 Bar1) {
  return Set32(Facts::Lan::Bar0Register, Bar0).Set32(Facts::Lan::Bar1Register, Bar1);
}

// The low four bits of a memory BAR are flags, and 0x4 marks it as 64-bit. Base 0x6000400000
// becomes Bar0 0x00400004 and Bar1 0x00000060.
PciFunction &PciFunction::SetMemoryBar64(UINT64 Base) {
  return SetBars((static_cast<UINT32>(Base) & ~0xFu) | 0x4, static_cast<UINT32>(Base >> 32));
}

// Only the BARs decide; the command register's memory-enable bit is not consulted, so a function
// with command 0 still has a base here.
std::optional<UINT64> PciFunction::MemoryBase() const {
  using namespace Facts::Lan;
  // Bit 0 set means an I/O BAR, which maps no memory.
  if (!Defined(Bar0Register, 4) || (Get(Bar0Register, 4) & 1) != 0) {
    return std::nullopt;
  }
  const UINT32 Bar0 = Get(Bar0Register, 4);
  UINT64 Base = Bar0 & ~0xFull;
  // Bar1 is the upper half only when the type bits say 64-bit; otherwise it is a separate BAR and
  // must not leak into the base.
  if ((Bar0 & 0x6) == 0x4 && Defined(Bar1Register, 4)) {
    Base |= static_cast<UINT64>(Get(Bar1Register, 4)) << 32;
  }
  // A base of zero counts as not assigned.
  return Base != 0 ? std::optional<UINT64>(Base) : std::nullopt;
}

PciFunction &PciFunction::SetDeviceBytes(UINT64 Offset, std::initializer_list<UINT8> Bytes) {
  for (UINT8 Byte : Bytes) {
    Memory[Offset++] = Byte;
  }
  return *this;
}

std::optional<UINT8> PciFunction::DeviceByte(UINT64 Offset) const {
  auto It = Memory.find(Offset);
  return It != Memory.end() ? std::optional<UINT8>(It->second) : std::nullopt;
}

// Adding at an occupied location keeps the function's other registers and memory and rewrites only
// the identifier. The reference stays valid while more functions are added, since map nodes don't
// move, but not after Remove.
PciFunction &PciModel::Add(PciLocation At, UINT32 VendorDevice) {
  PciFunction &Function = Functions[At];
  Function.Set32(Facts::Lan::VendorDeviceRegister, VendorDevice);
  return Function;
}

PciFunction &PciModel::AddBridge(PciLocation At, UINT8 Secondary, UINT8 Subordinate) {
  return Add(At, Standard::BridgeVendorDevice)
      .Set8(Facts::Lan::SecondaryBusRegister, Secondary)
      .Set8(Facts::Lan::SubordinateBusRegister, Subordinate);
}

PciFunction *PciModel::Find(PciLocation At) {
  auto It = Functions.find(At);
  return It != Functions.end() ? &It->second : nullptr;
}

const PciFunction *PciModel::Find(PciLocation At) const {
  return const_cast<PciModel *>(this)->Find(At);
}

// Offset 0x301004 splits into bus 3, device 0, function 1, register 0x004. The outputs are not set
// when this returns false.
bool PciModel::Decode(UINTN Address, Route *Via, PciLocation *At, UINT16 *Register) {
  UINTN Offset;
  if (Address >= FakeConfigBase && Address - FakeConfigBase < FakeWindowSize) {
    *Via = Route::ConfigBase;
    Offset = Address - FakeConfigBase;
  } else if (Address >= FakeRegisterWindow && Address - FakeRegisterWindow < FakeWindowSize) {
    *Via = Route::RegisterAccess;
    Offset = Address - FakeRegisterWindow;
  } else {
    return false;
  }
  *At = {static_cast<UINT8>(Offset >> 20), static_cast<UINT8>((Offset >> 15) & 0x1F),
         static_cast<UINT8>((Offset >> 12) & 0x7)};
  *Register = static_cast<UINT16>(Offset & 0xFFF);
  return true;
}

bool PciModel::ReachedFromConfigBase(PciLocation At, UINT16 Register) {
  using namespace Facts::Acpi;
  return At == PciLocation{PmcBus, PmcDevice, PmcFunction} &&
         (Register == BaseRegister || Register == ControlRegister);
}

const PciFunction *PciModel::Holding(UINT64 Source, UINTN Length, PciLocation *At) const {
  for (const auto &[Where, Function] : Functions) {
    const std::optional<UINT64> Base = Function.MemoryBase();
    // Written with subtractions so that a huge Source or Length can't wrap round and pass. At
    // 0x1FFFFC into the 0x200000 window, 4 bytes fit and 5 don't.
    if (Base && Source >= *Base && Source - *Base < DeviceWindowSize &&
        Length <= DeviceWindowSize - (Source - *Base)) {
      *At = Where;
      return &Function;
    }
  }
  return nullptr;
}

VOID PciModel::CopyFromDevice(VOID *Destination, UINT64 Source, UINTN Length) {
  // Recorded before any check, so a copy that faults is still listed.
  Copies.push_back({Source, Length});
  PciLocation At;
  const PciFunction *Function = Holding(Source, Length, &At);
  if (Function == nullptr) {
    Fault("CopyMem from 0x%llx (%llu bytes): not device memory of any mapped BAR", Source, Length);
    return;
  }
  const UINT64 Base = *Function->MemoryBase();
  auto *Bytes = static_cast<UINT8 *>(Destination);
  // Bytes are stored as they are found, so a fault midway leaves the start of Destination already
  // overwritten.
  for (UINTN I = 0; I < Length; I++) {
    const std::optional<UINT8> Byte = Function->DeviceByte(Source - Base + I);
    if (!Byte) {
      Fault("CopyMem from %02x:%02x.%x device memory +0x%llx: byte not modelled", At.Bus, At.Device,
            At.Function, Source - Base + I);
      return;
    }
    Bytes[I] = *Byte;
  }
}

bool PciModel::PeekDevice(UINT64 Source, UINT8 *Into, UINTN Length) const {
  PciLocation At;
  const PciFunction *Function = Holding(Source, Length, &At);
  for (UINTN I = 0; Function != nullptr && I < Length; I++) {
    const std::optional<UINT8> Byte = Function->DeviceByte(Source - *Function->MemoryBase() + I);
    if (!Byte) {
      return false;
    }
    Into[I] = *Byte;
  }
  return Function != nullptr;
}

// Matches the register an access starts at, whatever its width: a 4-byte read at 0x10 does not
// count for 0x12.
UINTN PciModel::AccessCount(PciLocation At, UINT16 Register, bool Write) const {
  return std::count_if(Accesses.begin(), Accesses.end(), [&](const ConfigAccess &A) {
    return A.At == At && A.Register == Register && A.Write == Write;
  });
}

UINTN PciModel::AccessCount(bool Write) const {
  return std::count_if(Accesses.begin(), Accesses.end(),
                       [Write](const ConfigAccess &A) { return A.Write == Write; });
}

} // namespace Fake

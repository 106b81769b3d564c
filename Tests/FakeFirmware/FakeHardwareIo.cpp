// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Host replacement for the hardware accessors: every load and store lands in
// the PCI model and its access log; anything outside the modelled space, or
// reaching a register through the wrong window, is a fault. Port writes only
// go to a recorder.
#include "FakeHardwareIo.h"

#include "FakeFirmware.h"
#include "HostNames.h"

#include <Library/Primitives.h>

#include <algorithm>

namespace Fake {

UINTN PortRecorder::Count(UINT16 Port, UINT8 Value) const {
  return std::count_if(Writes.begin(), Writes.end(),
                       [&](const PortWrite &W) { return W.Port == Port && W.Value == Value; });
}

} // namespace Fake

namespace {

// Width 4 is handled apart because shifting a 32-bit 1 by 32 bits is undefined. Width 1 gives 0xFF
// and width 2 gives 0xFFFF.
constexpr UINT32 AllOnes(UINT8 Width) { return Width == 4 ? 0xFFFFFFFFu : (1u << (8 * Width)) - 1; }

// Tests window, then route, then alignment, and reports only the first failure. On false the
// caller must neither log the access nor touch the model.
bool Locate(UINTN Address, UINT8 Width, bool Write, Fake::Route *Via, Fake::PciLocation *At,
            UINT16 *Register) {
  if (!Fake::PciModel::Decode(Address, Via, At, Register)) {
    Fake::Fault("%u-byte %s at 0x%llx: outside modelled configuration space", Width,
                Write ? "write" : "read", Address);
    return false;
  }
  const bool FromBase = Fake::PciModel::ReachedFromConfigBase(*At, *Register);
  // The two sides must agree, so an ACPI register read through the protocol's window faults just
  // as another register read through the configuration base does.
  if (FromBase != (*Via == Fake::Route::ConfigBase)) {
    Fake::Fault("%u-byte %s of register 0x%x of %02x:%02x.%x through %s: %s", Width,
                Write ? "write" : "read", *Register, At->Bus, At->Device, At->Function,
                *Via == Fake::Route::ConfigBase ? "the configuration base"
                                                : "the register-access protocol",
                FromBase ? "the ACPI registers are addressed from the configuration base"
                         : "only the ACPI registers may bypass the register-access protocol");
    return false;
  }
  // A 2-byte access at 0x41 fails here; single bytes pass at any register. Alignment also keeps a
  // wide access from running past register 0xFFF into the next function.
  if (*Register % Width != 0) {
    Fake::Fault("%u-byte %s of register 0x%x: misaligned", Width, Write ? "write" : "read",
                *Register);
    return false;
  }
  return true;
}

// A refused address gives all ones and leaves no log entry. An absent function also gives all
// ones, but without a fault and with an entry, so probing empty slots is allowed.
UINT32 Read(UINTN Address, UINT8 Width) {
  Fake::FakeFirmware &Firmware = Fake::FakeFirmware::Current();
  Fake::PciModel &Pci = Firmware.Pci;
  Fake::Route Via;
  Fake::PciLocation At;
  UINT16 Register;
  if (!Locate(Address, Width, false, &Via, &At, &Register)) {
    return AllOnes(Width);
  }
  const Fake::PciFunction *Function = Pci.Find(At);
  UINT32 Value = AllOnes(Width); // what an absent function answers
  if (Function != nullptr) {
    if (Function->Defined(Register, Width)) {
      Value = Function->Get(Register, Width);
    } else {
      Fake::Fault("%u-byte read of unmodelled register 0x%x of %02x:%02x.%x", Width, Register,
                  At.Bus, At.Device, At.Function);
    }
  }
  // Logged last so that the entry holds the value returned, even after an unmodelled-register
  // fault. Serve logs a call before doing its work, so an access made inside a served call already
  // counts that call.
  Pci.Accesses.push_back({At, Register, Width, false, Value, Via, Firmware.Boot.Calls.size()});
  return Value;
}

// Stricter than Read: writing to an absent function is a fault, not a silent no-op.
VOID Write(UINTN Address, UINT8 Width, UINT32 Value) {
  Fake::FakeFirmware &Firmware = Fake::FakeFirmware::Current();
  Fake::PciModel &Pci = Firmware.Pci;
  Fake::Route Via;
  Fake::PciLocation At;
  UINT16 Register;
  if (!Locate(Address, Width, true, &Via, &At, &Register)) {
    return;
  }
  // Logged before the register is looked up, so a write that faults below still appears in the
  // log.
  Pci.Accesses.push_back({At, Register, Width, true, Value, Via, Firmware.Boot.Calls.size()});
  Fake::PciFunction *Function = Pci.Find(At);
  if (Function == nullptr || !Function->Defined(Register, Width)) {
    Fake::Fault("%u-byte write of 0x%x to unmodelled register 0x%x of %02x:%02x.%x", Width, Value,
                Register, At.Bus, At.Device, At.Function);
    return;
  }
  // Low byte first: 0x1234 written to register 0x40 stores 0x34 there and 0x12 at 0x41. The bits
  // are stored as given, with no read-only or write-to-clear behaviour.
  for (UINT8 I = 0; I < Width; I++) {
    Function->Set8(static_cast<UINT16>(Register + I), static_cast<UINT8>(Value >> (8 * I)));
  }
}

} // namespace

VOID PortWrite8(UINT16 Port, UINT8 Value) {
  Fake::FakeFirmware::Current().Ports.Writes.push_back({Port, Value});
}

UINT8 MmioRead8(UINTN Address) { return static_cast<UINT8>(Read(Address, 1)); }
UINT16 MmioRead16(UINTN Address) { return static_cast<UINT16>(Read(Address, 2)); }
UINT32 MmioRead32(UINTN Address) { return Read(Address, 4); }
VOID MmioWrite8(UINTN Address, UINT8 Value) { Write(Address, 1, Value); }
VOID MmioWrite16(UINTN Address, UINT16 Value) { Write(Address, 2, Value); }

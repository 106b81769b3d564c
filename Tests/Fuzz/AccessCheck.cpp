// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "AccessCheck.h"

#include "Invariant.h"
#include "Topology.h"

#include <BoardFacts.h>

#include <algorithm>
#include <cstdio>

namespace Fuzz {

using namespace Facts::Acpi;

std::string Describe(const Fake::ConfigAccess &A) {
  char Text[96];
  std::snprintf(Text, sizeof(Text), "%u-byte %s of register 0x%02x at %02x:%02x.%x (0x%x)", A.Width,
                A.Write ? "write" : "read", A.Register, A.At.Bus, A.At.Device, A.At.Function,
                A.Value);
  return Text;
}

const char *OutsideQueryLane(const Fake::ConfigAccess &A) {
  // Functions 0 and 1 of device 0, on whichever bus; the bus number is not tested here.
  const bool LanFunction = A.At.Device == 0 && A.At.Function <= 1;
  switch (A.Register) {
  case Facts::Uplink::LinkStatusRegister:
    return A.At == UplinkAt && A.Width == 1 && !A.Write ? nullptr
                                                        : "link status is an 8-bit read at 17:00.0";
  case Facts::Lan::SecondaryBusRegister:
  case Facts::Lan::SubordinateBusRegister:
    return A.Width == 1 && !A.Write ? nullptr : "bus numbers are 8-bit reads";
  case Facts::Lan::VendorDeviceRegister:
    if (A.Write) {
      return "identifiers are never written";
    }
    if (A.Width == 1) {
      // A one-byte identifier read is taken as a bus-scan probe, a four-byte one as reading a LAN
      // function: width 1 at function 1 is refused, width 4 there passes.
      return A.At.Device == 0 && A.At.Function == 0
                 ? nullptr
                 : "the bus scan probes device 0 function 0 only";
    }
    return A.Width == 4 && LanFunction ? nullptr : "identifiers of LAN functions are 32-bit reads";
  case Facts::Lan::CommandRegister:
    // Direction is left open, so both reads and writes of the command register pass.
    return A.Width == 2 && LanFunction ? nullptr : "command is a 16-bit access at a LAN function";
  case Facts::Lan::Bar0Register:
  case Facts::Lan::Bar1Register:
    return A.Width == 4 && !A.Write && LanFunction ? nullptr
                                                   : "BARs are 32-bit reads at a LAN function";
  default:
    return "register the LAN query has no business with";
  }
}

const char *OutsideLoadLane(const Fake::ConfigAccess &A) {
  if (!(A.At == PmcAt)) {
    return "the load only touches the power-management controller";
  }
  if (A.Register == ControlRegister) {
    return A.Width == 1 ? nullptr : "ACPI control is 8-bit";
  }
  if (A.Register == BaseRegister) {
    return A.Width == 2 && A.Write ? nullptr : "ACPI base is only written, 16-bit";
  }
  return "register the load has no business with";
}

VOID RequireAccesses(const std::vector<Fake::ConfigAccess> &Log, size_t From,
                     const char *(*Lane)(const Fake::ConfigAccess &),
                     const std::vector<Fake::ConfigAccess> &Expected) {
  // The lane check comes first, so a stray access is reported with its reason rather than as a
  // mere mismatch. From must not exceed the log size, or the count below wraps.
  for (size_t I = From; I < Log.size(); I++) {
    if (const char *Why = Lane(Log[I])) {
      Fail("access %zu, %s: %s", I - From, Describe(Log[I]).c_str(), Why);
    }
  }
  const size_t Count = Log.size() - From;
  // Only the common length is compared; a log that is too short or too long is left to the count
  // check.
  for (size_t I = 0; I < std::min(Count, Expected.size()); I++) {
    const Fake::ConfigAccess &A = Log[From + I];
    const Fake::ConfigAccess &E = Expected[I];
    if (!(A.At == E.At && A.Register == E.Register && A.Width == E.Width && A.Write == E.Write &&
          A.Value == E.Value)) {
      Fail("access %zu is a %s, the design gives a %s", I, Describe(A).c_str(),
           Describe(E).c_str());
    }
  }
  if (Count != Expected.size()) {
    Fail("%zu accesses, the design gives %zu (first missing: %s)", Count, Expected.size(),
         Count < Expected.size() ? Describe(Expected[Count]).c_str() : "none");
  }
}

std::vector<Fake::ConfigAccess> ExpectedAcpiAccesses(UINT8 Control) {
  if (Control & DecodeEnable) {
    return {
        {PmcAt, ControlRegister, 1, false, Control}}; // decoded already: the base stays as it is
  }
  const UINT8 Enabled = Control | DecodeEnable;
  // Control is read twice, once to test the decode bit and once for the read-modify-write that
  // sets it. The base is written in between, so it is in place before decoding starts.
  return {{PmcAt, ControlRegister, 1, false, Control},
          {PmcAt, BaseRegister, 2, true, DefaultIoBase},
          {PmcAt, ControlRegister, 1, false, Control},
          {PmcAt, ControlRegister, 1, true, Enabled}};
}

} // namespace Fuzz

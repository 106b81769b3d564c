// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Units.h"

#include "DriverStart.h"

namespace {

// The default run: the board units of a normal boot, in this order.
constexpr TestUnit BoardUnits[] = {
    {"load", UnitLoad},
    {"acpi-chipset", UnitAcpiChipset},
    {"protocol-table", UnitProtocolTable},
    {"lan-direct", UnitLanDirect},
    {"lan-bus-set", UnitLanBusSet},
    {"lan-absent", UnitLanAbsent},
    {"uplink-speed", UnitUplinkSpeed},
    {"setup-items", UnitSetupItems},
    {"smbios-cleanup", UnitSmbiosCleanup},
    {"ready-to-boot", UnitReadyToBoot},
};

// Units that end the boot, or that need the driver not to be resident: the
// runner gives them boots of their own and names them.
constexpr TestUnit OwnBootUnits[] = {
    {"acpi-memory", UnitAcpiMemory},
    {"entry-failure", UnitEntryFailure},
    {"uplink-reset", UnitUplinkReset},
    {"setup-timing", UnitSetupTiming}, // first in its boot: it starts the driver
    {"locator-layout", UnitLocatorLayout},
    {"lan-before-enumeration", UnitLanBeforeEnumeration},
    {"ordinary-nic", UnitOrdinaryNic}, // needs the boot's e1000e
    {"acpi-on-sata", UnitAcpiOnSata},
    {"smbios-missing", UnitSmbiosMissing},
};

bool NameIs(const char *Name, const char *Text, UINTN Length) {
  UINTN I = 0;
  while (I < Length && Name[I] != 0 && Name[I] == Text[I]) {
    I++;
  }
  return I == Length && Name[I] == 0;
}

} // namespace

const TestUnit *AllUnits(UINTN *Count) {
  *Count = sizeof(BoardUnits) / sizeof(BoardUnits[0]);
  return BoardUnits;
}

const TestUnit *FindUnit(const char *Name, UINTN Length) {
  UINTN StartCount;
  const TestUnit *StartUnits = StartMethodUnits(&StartCount);
  for (UINTN I = 0; I < StartCount; I++) {
    if (NameIs(StartUnits[I].Name, Name, Length)) {
      return &StartUnits[I];
    }
  }
  for (const TestUnit &U : BoardUnits) {
    if (NameIs(U.Name, Name, Length)) {
      return &U;
    }
  }
  for (const TestUnit &U : OwnBootUnits) {
    if (NameIs(U.Name, Name, Length)) {
      return &U;
    }
  }
  return nullptr;
}

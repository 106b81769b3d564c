// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Named test units. Each boot of the runner names the units it wants in the
// boot folder's units.txt; without that file the main board units run.
#pragma once
#include <Uefi/UefiBaseType.h>

struct TestUnit {
  const char *Name;
  void (*Run)();
};

// The board units of a default run, in order (the start method's own come first).
const TestUnit *AllUnits(UINTN *Count);
const TestUnit *FindUnit(const char *Name, UINTN Length);

// Units, grouped by the file that holds them.
void UnitLoad();
void UnitAcpiChipset();
void UnitAcpiMemory();
void UnitProtocolTable();
void UnitLanDirect();
void UnitLanBusSet();
void UnitLanAbsent();
void UnitUplinkSpeed();
void UnitUplinkReset();
void UnitSetupItems();
void UnitSmbiosCleanup();
void UnitReadyToBoot();
void UnitEntryFailure();
// The integrator's guide's measured tables (Firmware.GuideContract).
void UnitSetupTiming();
void UnitLocatorLayout();
void UnitLanBeforeEnumeration();
void UnitOrdinaryNic();
void UnitAcpiOnSata();
void UnitSmbiosMissing();

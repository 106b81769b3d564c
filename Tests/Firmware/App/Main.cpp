// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// In-firmware tests of the board driver: sets up the platform pieces, runs the
// units this boot asks for, prints the tally and leaves QEMU with a status.
#include "BoardSetup.h"
#include "Check.h"
#include "DriverStart.h"
#include "Firmware.h"
#include "Kit/Console.h"
#include "Kit/EcamLocator.h"
#include "Kit/PortIo.h"
#include "UnitFilter.h"
#include "Units.h"

EFI_HANDLE TestImageHandle;
EFI_SYSTEM_TABLE *TestSystemTable;
EFI_BOOT_SERVICES *TestBootServices;
UINT64 TestEcamBase;

namespace {

constexpr UINT16 DebugExitPort = 0xF4; // isa-debug-exit: QEMU exits with (value << 1) | 1

bool IsSpace(char C) { return C == ' ' || C == '\n' || C == '\r' || C == '\t' || C == ','; }

void RunNamedUnits(const char *Filter) {
  for (const char *P = Filter; *P != 0;) {
    while (*P != 0 && IsSpace(*P)) {
      P++;
    }
    UINTN Length = 0;
    while (P[Length] != 0 && !IsSpace(P[Length])) {
      Length++;
    }
    if (Length == 0) {
      break;
    }
    if (const TestUnit *U = FindUnit(P, Length)) {
      CheckBeginUnit(U->Name);
      U->Run();
    } else {
      char Name[64];
      UINTN I = 0;
      for (; I < Length && I + 1 < sizeof(Name); I++) {
        Name[I] = P[I];
      }
      Name[I] = 0;
      CheckBeginUnit("filter");
      (void)Check(false, "unknown unit '%s'", Name);
    }
    P += Length;
  }
}

void RunUnits(const TestUnit *Units, UINTN Count) {
  for (UINTN I = 0; I < Count; I++) {
    CheckBeginUnit(Units[I].Name);
    Units[I].Run();
  }
}

[[noreturn]] void Finish() {
  Print("@@ board firmware tests complete\n");
  Print("%llu passed, %llu failed\n", ChecksPassed(), ChecksFailed());
  Out8(DebugExitPort, ChecksFailed() == 0 ? 0 : 1);
  // Without the exit device, a shutdown still ends the run after the sentinel.
  TestSystemTable->RuntimeServices->ResetSystem(EfiResetShutdown, EFI_SUCCESS, 0, nullptr);
  for (;;) {
  }
}

} // namespace

extern "C" EFI_STATUS EFIAPI TestMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  TestImageHandle = ImageHandle;
  TestSystemTable = SystemTable;
  TestBootServices = SystemTable->BootServices;
  (void)TestBootServices->SetWatchdogTimer(0, 0, 0,
                                           nullptr); // QEMU's time is bounded by the runner
  Print("\n@@ board firmware tests start (driver via %s)\n", BoardDriverStartMethod());

  TestEcamBase = FindEcamBase(SystemTable);
  HandOverBoardDriver();
  CheckBeginUnit("platform");
  if (BoardSetupPlatform()) {
    static char Filter[UnitFilterCapacity];
    if (ReadUnitFilter(Filter)) {
      RunNamedUnits(Filter);
    } else {
      UINTN Count;
      const TestUnit *Units = StartMethodUnits(&Count);
      RunUnits(Units, Count);
      Units = AllUnits(&Count);
      RunUnits(Units, Count);
    }
  }
  CheckBeginUnit("platform");
  BoardTeardownPlatform();
  Finish();
}

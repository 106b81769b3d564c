// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The driver's start on a normal boot: its entry status, the protocol and
// events it leaves behind, and the decode check on the chipset's registers.
#include "Check.h"
#include "Kit/RegisterAccessPlatform.h"
#include "ResidentDriver.h"

void UnitLoad() {
  const WatchedLoad &L = RequireDriver().Load;
  if (!CheckEq(L.StartStatus, EFI_SUCCESS, "driver image loaded and started")) {
    return;
  }
  CheckEq(L.TriggerRegistrations, 1, "one registration for the clean-up trigger");
  CheckEq(L.Driver.EntryStatus, L.TriggerRegistrationStatus,
          "entry status is the trigger registration's status");
  CheckEq(L.Driver.EntryStatus, EFI_SUCCESS, "entry succeeded");
  CheckEq(L.DriverEvents, 3, "driver created three events (ready-to-boot, two notifications)");
  CheckEq(L.DriverEventsOpen, 3, "all three still open after the entry");
  Check(L.ReadyToBootEvent != nullptr, "one of them is in the ready-to-boot group");
  const BOARD_SERVICES_PROTOCOL *P = LocateBoardServices();
  if (Check(P != nullptr, "board services protocol located")) {
    Report("board services protocol found at 0x%llx (driver image 0x%llx, %llu bytes)",
           reinterpret_cast<UINT64>(P), static_cast<UINT64>(L.Driver.Base),
           static_cast<UINT64>(L.Driver.Size));
  }
  CheckEq(RegisterAccessStatistics().Malformed, 0, "no malformed register-access request");
}

void UnitProtocolTable() {
  const WatchedLoad &L = RequireDriver().Load;
  const BOARD_SERVICES_PROTOCOL *P = LocateBoardServices();
  if (!Check(P != nullptr, "board services protocol located")) {
    return;
  }
  // Relocated by the firmware's loader: every entry must lead into the image.
  const UINTN Entries[] = {
      reinterpret_cast<UINTN>(P->Entry0), reinterpret_cast<UINTN>(P->Entry1),
      reinterpret_cast<UINTN>(P->Entry2), reinterpret_cast<UINTN>(P->GetOnboardLanAddresses),
      reinterpret_cast<UINTN>(P->Entry5), reinterpret_cast<UINTN>(P->Entry6),
      reinterpret_cast<UINTN>(P->Entry7)};
  bool Inside = true;
  for (UINTN E : Entries) {
    Inside = Inside && InDriverImage(L, E);
  }
  Check(Inside, "entries 0-2 and 4-7 point into the driver image");
  Check(P->Entry3 == nullptr, "entry 3 is empty");
  CheckEq(P->Entry0() & 0xFF, FALSE, "entry 0 answers FALSE");
  CheckEq(P->Entry2() & 0xFF, FALSE, "entry 2 answers FALSE");
  CheckEq(P->Entry5() & 0xFF, FALSE, "entry 5 answers FALSE");
  CheckEq(P->Entry1(), 0, "entry 1 answers 0");
  CheckEq(P->Entry6(), 0, "entry 6 answers 0");
  CheckEq(P->Entry7(), 0, "entry 7 answers 0");
}

// Works on the snapshots RequireDriver took around the load, not on the registers as they are now.
// The firmware's decoding is already restored by this time.
void UnitAcpiChipset() {
  const ResidentDriver &D = RequireDriver();
  const AcpiState &F = D.Firmware;
  const AcpiState &B = D.BeforeLoad;
  const AcpiState &A = D.AfterLoad;
  Report("ACPI decode as the firmware left it: base 0x%04x, control 0x%02x, timer at 0x608 %s",
         F.Base, F.Control, F.TimerAt600 ? "counting" : "silent");
  Report("ACPI decode turned off before load: base 0x%04x, control 0x%02x", B.Base, B.Control);
  Report("ACPI decode after load: base 0x%04x, control 0x%02x, timer at 0x508 %s", A.Base,
         A.Control, A.TimerAt500 ? "counting" : "silent");
  Check(F.TimerAt600 && (F.Control & Facts::Acpi::DecodeEnable) != 0,
        "firmware decodes the block at 0x600");
  // The baseline for the checks after the load: a timer that answers at 0x508 later can then only
  // have been switched on by the driver's start.
  Check(!B.TimerAt600 && !B.TimerAt500, "with decoding off no timer answers");
  // Bit 0 is masked off before the comparison, so a register reading of 0x0501 passes as base
  // 0x0500.
  CheckEq(A.Base & 0xFFFE, 0x0500, "driver moved the ACPI base to 0x500");
  // RequireDriver flipped a select bit before the load, so a driver that wrote a fixed value
  // instead of setting one bit would fail here.
  CheckEq(A.Control, B.Control | Facts::Acpi::DecodeEnable,
          "driver set the enable bit, other bits kept");
  Check(A.TimerAt500 && !A.TimerAt600, "ACPI timer counts at 0x508 after the load");
  Check(D.Restored.TimerAt600 && !D.Restored.TimerAt500, "firmware's decoding at 0x600 restored");
}

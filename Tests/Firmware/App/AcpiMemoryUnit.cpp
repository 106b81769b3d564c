// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The start-up decode check against memory the application controls, and
// against the real chipset when decoding is already on. Each load's entry is
// made to fail, so that the firmware unloads it and nothing of it stays armed.

#include "AcpiChipset.h"
#include "BoardSetup.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/ConfigTokenDatabase.h"
#include "ResidentDriver.h"

#include <BoardFacts.h>

namespace {

constexpr UINTN Pages = 0x100; // 1 MiB covers both fixed offsets
constexpr UINT8 Fill = 0x5A;

// Loads the driver over a fake configuration space whose ACPI base and
// control hold Base and Control; reports them afterwards, and whether any
// other byte changed.
bool LoadOverMemory(UINT8 *Space, UINT16 &Base, UINT8 &Control) {
  for (UINTN I = 0; I < Pages * 4096; I++) {
    Space[I] = Fill;
  }
  auto *BaseCell = reinterpret_cast<volatile UINT16 *>(Space + Facts::Acpi::BaseOffset);
  volatile UINT8 *ControlCell = Space + Facts::Acpi::ControlOffset;
  *BaseCell = Base;
  *ControlCell = Control;
  ConfigTokenSet(Facts::Token::PcieConfigBase, 8, reinterpret_cast<UINT64>(Space));
  WatchedLoad L;
  LoadWatched(&L, true, EFI_ABORTED);
  Base = *BaseCell;
  Control = *ControlCell;
  for (UINTN I = 0; I < Pages * 4096; I++) {
    const bool Register = I >= Facts::Acpi::BaseOffset && I < Facts::Acpi::BaseOffset + 2;
    if (!Register && I != Facts::Acpi::ControlOffset && Space[I] != Fill) {
      return false;
    }
  }
  return L.StartStatus == EFI_SUCCESS;
}

} // namespace

void UnitAcpiMemory() {
  if (!CheckNoResidentDriver()) {
    return;
  }
  EFI_PHYSICAL_ADDRESS Address = 0;
  if (!CheckEq(
          TestBootServices->AllocatePages(AllocateAnyPages, EfiBootServicesData, Pages, &Address),
          EFI_SUCCESS, "1 MiB of fake configuration space")) {
    return;
  }
  auto *Space = reinterpret_cast<UINT8 *>(Address);

  UINT16 Base = 0xBEEF;
  UINT8 Control = 0x35;
  Check(LoadOverMemory(Space, Base, Control),
        "decoding off: driver started, no other byte written");
  CheckEq(Base, 0x0500, "base written as 0x500");
  CheckEq(Control, 0xB5, "enable bit set, other bits kept");

  Base = 0xBEEF;
  Control = 0xB5;
  Check(LoadOverMemory(Space, Base, Control), "decoding on: driver started, no other byte written");
  CheckEq(Base, 0xBEEF, "base untouched");
  CheckEq(Control, 0xB5, "control untouched");
  (void)TestBootServices->FreePages(Address, Pages);

  // The real chipset, decoding on as the firmware left it.
  BoardDefaultTokens();
  const AcpiState Before = ReadAcpiState();
  WatchedLoad L;
  LoadWatched(&L, true, EFI_ABORTED);
  const AcpiState After = ReadAcpiState();
  CheckEq(After.Base, Before.Base, "LPC bridge: decoding on, base 0x%04x untouched", Before.Base);
  CheckEq(After.Control, Before.Control, "LPC bridge: control untouched");
  Check(After.TimerAt600, "ACPI timer still counts at 0x608");
}

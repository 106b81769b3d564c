// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent

// The hazard of the fixed ACPI offsets on q35: with the configuration base as
// it is (not moved the way the board moves it), the driver's start reaches
// 00:1f.2, which on this chipset is the SATA controller. One more start of the
// driver, whose entry is made to fail so that the firmware unloads it again,
// shows what lands in that controller's registers 0x40 and 0x44; they are put
// back afterwards. The "contract: sata" line is a row of the integrator's guide.

#include "AppPciAccess.h"
#include "BoardSetup.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/ConfigTokenDatabase.h"
#include "ResidentDriver.h"

#include <BoardFacts.h>

using namespace Facts::Acpi;

void UnitAcpiOnSata() {
  if (RequireDriver().Load.Driver.EntryStatus != EFI_SUCCESS) {
    Check(false, "driver resident");
    return;
  }
  const UINT32 Id = PciRead32(PmcBus, PmcDevice, PmcFunction, 0);
  const UINT8 Class = PciRead8(PmcBus, PmcDevice, PmcFunction, 0x0B);
  const UINT8 Subclass = PciRead8(PmcBus, PmcDevice, PmcFunction, 0x0A);
  const UINT16 Base = PciRead16(PmcBus, PmcDevice, PmcFunction, BaseRegister);
  const UINT8 Control = PciRead8(PmcBus, PmcDevice, PmcFunction, ControlRegister);

  ConfigTokenSet(Facts::Token::PcieConfigBase, 8, TestEcamBase);
  WatchedLoad L;
  LoadWatched(&L, true, EFI_ABORTED);
  BoardDefaultTokens();
  const UINT16 BaseAfter = PciRead16(PmcBus, PmcDevice, PmcFunction, BaseRegister);
  const UINT8 ControlAfter = PciRead8(PmcBus, PmcDevice, PmcFunction, ControlRegister);
  PciWrite16(PmcBus, PmcDevice, PmcFunction, BaseRegister, Base);
  PciWrite8(PmcBus, PmcDevice, PmcFunction, ControlRegister, Control);
  CheckEq(L.Driver.EntryStatus, EFI_ABORTED, "second start failed as asked");
  CheckEq(PciRead8(PmcBus, PmcDevice, PmcFunction, ControlRegister), Control,
          "00:1f.2's register 0x44 put back");
  Report("contract: sata | `PcdPcieConfigBase` the configuration base itself: 00:%02x.%x is "
         "%04x:%04x, class %02x%02x | its register 0x40 0x%04x before, 0x%04x after; its "
         "register 0x44 0x%02x before, 0x%02x after |",
         PmcDevice, PmcFunction, Id & 0xFFFF, Id >> 16, Class, Subclass, Base, BaseAfter, Control,
         ControlAfter);
}

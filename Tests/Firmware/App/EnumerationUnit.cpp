// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent

// Entry 4 before PCI enumeration: a bridge not yet numbered holds 0 in its
// secondary and subordinate bus registers (their reset value), so the driver
// scans nothing and reads bus 0's device 0, the host bridge, as LAN 0. The
// unit puts the direct bridge's bus registers back to 0 for one call, then
// restores them. Its "contract: entry" lines are rows of the integrator's
// guide.

#include "AppPciAccess.h"
#include "BoardSetup.h"
#include "Check.h"
#include "Kit/RegisterAccessPlatform.h"
#include "LanCall.h"
#include "ResidentDriver.h"

#include <BoardFacts.h>

void UnitLanBeforeEnumeration() {
  if (RequireDriver().Load.Driver.EntryStatus != EFI_SUCCESS || !BoardPrepareLan()) {
    Check(false, "driver resident and board prepared");
    return;
  }
  BoardDefaultTokens();
  const LanBridge &B = BoardBridge(BridgeDirect);
  const UINT16 HostCommand = PciRead16(0, 0, 0, Facts::Lan::CommandRegister);
  PciWrite8(B.Bus, B.Device, 0, Facts::Lan::SecondaryBusRegister, 0);
  PciWrite8(B.Bus, B.Device, 0, Facts::Lan::SubordinateBusRegister, 0);
  RegisterAccessResetStatistics();
  LanBuffers Buffers;
  const EFI_STATUS Status = CallLanEntry(Buffers);
  const RegisterAccessStats S = RegisterAccessStatistics();
  PciWrite8(B.Bus, B.Device, 0, Facts::Lan::SecondaryBusRegister, B.Secondary);
  PciWrite8(B.Bus, B.Device, 0, Facts::Lan::SubordinateBusRegister, B.Subordinate);
  PciWrite16(0, 0, 0, Facts::Lan::CommandRegister, HostCommand);
  CheckEq(PciRead8(B.Bus, B.Device, 0, Facts::Lan::SecondaryBusRegister), B.Secondary,
          "bridge %02x:%02x.0's bus numbers restored", B.Bus, B.Device);
  if (!CheckEq(Status, EFI_SUCCESS, "entry 4 returns") ||
      !Check(S.Requests > 3, "entry 4 read a function")) {
    return;
  }
  // Requests: the uplink, the bridge's two bus numbers, then LAN 0's identifier.
  const UINT32 Lan0 = S.Word0[3];
  const UINT8 Bus = static_cast<UINT8>(Lan0 >> 20), Device = (Lan0 >> 15) & 0x1F,
              Function = (Lan0 >> 12) & 7;
  const UINT32 Id = PciRead32(Bus, Device, Function, Facts::Lan::VendorDeviceRegister);
  const UINT8 Class = PciRead8(Bus, Device, Function, 0x0B);
  const UINT8 Subclass = PciRead8(Bus, Device, Function, 0x0A);
  const UINT8 *R = Buffers.Record0();
  Report("contract: entry | after enumeration, with bridge %02x:%02x.0's secondary and "
         "subordinate bus put back to 0 | LAN 0 read at %02x:%02x.%x (%04x:%04x, class %02x%02x), "
         "presence "
         "%u, address %02x:%02x:%02x:%02x:%02x:%02x; LAN 1 presence %u |",
         B.Bus, B.Device, Bus, Device, Function, Id & 0xFFFF, Id >> 16, Class, Subclass, R[0], R[1],
         R[2], R[3], R[4], R[5], R[6], Buffers.Record1()[0]);
  Check(LanGuardsIntact(Buffers), "bytes around the records untouched");
}

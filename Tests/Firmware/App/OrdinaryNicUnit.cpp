// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent

// Entry 4 on an ordinary network controller (QEMU's e1000e, which one boot
// adds below its own root port): its BAR0 spans 128 KiB, and the driver's
// address registers lie almost 2 MiB beyond its start, so what the driver
// copies is not the device's address. The "contract: nic" line is a row of
// the integrator's guide.

#include "AppPciAccess.h"
#include "BoardSetup.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/ConfigTokenDatabase.h"
#include "LanCall.h"
#include "ResidentDriver.h"

#include <BoardFacts.h>

namespace {

using namespace Facts::Board;

volatile UINT32 *Config32(UINT8 Bus, UINT32 Register) {
  return reinterpret_cast<volatile UINT32 *>(TestEcamBase + (static_cast<UINT64>(Bus) << 20) +
                                             Register);
}

// BAR0's size, found the usual way with memory decoding off.
UINT32 Bar0Size(UINT8 Bus) {
  const UINT16 Command = PciRead16(Bus, 0, 0, Facts::Lan::CommandRegister);
  PciWrite16(Bus, 0, 0, Facts::Lan::CommandRegister, Command & ~0x0002);
  volatile UINT32 *Bar = Config32(Bus, Facts::Lan::Bar0Register);
  const UINT32 Base = *Bar;
  *Bar = 0xFFFFFFFF;
  const UINT32 Mask = *Bar & ~0xFu;
  *Bar = Base;
  PciWrite16(Bus, 0, 0, Facts::Lan::CommandRegister, Command);
  return ~Mask + 1;
}

} // namespace

void UnitOrdinaryNic() {
  if (RequireDriver().Load.Driver.EntryStatus != EFI_SUCCESS ||
      !Check(LocateBoardServices() != nullptr, "board services protocol located")) {
    return;
  }
  const UINT8 Bus = PciRead8(0, OrdinaryNicPort, 0, Facts::Lan::SecondaryBusRegister);
  const UINT32 Id = PciRead32(Bus, 0, 0, Facts::Lan::VendorDeviceRegister);
  if (!CheckEq(Id, OrdinaryNicId, "the ordinary controller below 00:%02x.0, on bus 0x%02x",
               OrdinaryNicPort, Bus)) {
    return;
  }
  const UINT32 Bar0 = PciRead32(Bus, 0, 0, Facts::Lan::Bar0Register);
  const UINT32 Size = Bar0Size(Bus);
  CheckEq(Size, OrdinaryNicBar0Size, "its BAR0 spans 0x%x bytes", Size);

  BoardDefaultTokens();
  ConfigTokenSet(Facts::Token::LanBridgeLocator, 4, static_cast<UINT32>(OrdinaryNicPort) << 3);
  LanBuffers Buffers;
  const EFI_STATUS Status = CallLanEntry(Buffers);
  BoardDefaultTokens();
  CheckEq(Status, EFI_SUCCESS, "entry 4 returns");
  Check(LanGuardsIntact(Buffers), "bytes around the records untouched");

  // The controller's own address, with the decoding the driver turned on; its
  // registers answer whole 32-bit reads only.
  const auto *Own = reinterpret_cast<const volatile UINT32 *>(static_cast<UINTN>(Bar0 & ~0xFu) +
                                                              OrdinaryNicMacOffset);
  const UINT32 Low = Own[0], High = Own[1];
  const UINT8 *R = Buffers.Record0();
  Report("contract: nic | QEMU's e1000e (%04x:%04x) below 00:%02x.0: BAR0 a %s memory BAR of "
         "%u KiB | entry 4 returned 0x%llx; LAN 0 presence %u, address "
         "%02x:%02x:%02x:%02x:%02x:%02x; LAN 1 presence %u; the controller's own address "
         "%02x:%02x:%02x:%02x:%02x:%02x is at BAR0 + 0x%x |",
         Id & 0xFFFF, Id >> 16, OrdinaryNicPort, (Bar0 & 0x6) == 0x4 ? "64-bit" : "32-bit",
         Size >> 10, static_cast<UINT64>(Status), R[0], R[1], R[2], R[3], R[4], R[5], R[6],
         Buffers.Record1()[0], Low & 0xFF, Low >> 8 & 0xFF, Low >> 16 & 0xFF, Low >> 24,
         High & 0xFF, High >> 8 & 0xFF, OrdinaryNicMacOffset);
}

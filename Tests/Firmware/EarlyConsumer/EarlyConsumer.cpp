// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent

// A consumer of the board services protocol that calls entry 4 at its own
// entry, as a module whose dependency expression names only that protocol
// would: the dispatcher starts it right after the driver, long before the boot
// manager connects the root bridges and PCI enumeration numbers the bridges.
// It reports what entry 4 gave and the LAN bridge's bus numbers as they stood,
// read with configuration cycles of its own (the port pair: nothing else is
// set up yet). Its "contract: entry" line is a row of the integrator's guide.

#include "Kit/Console.h"
#include "Kit/LanEntry.h"
#include "Kit/PortIo.h"

#include <BoardFacts.h>
#include <Uefi/UefiTables.h>

namespace {

// Read at run time, so that the image carries a relocation, as the image tools expect.
const char *volatile Table = "entry";

constexpr UINT16 ConfigAddress = 0xCF8;
constexpr UINT16 ConfigData = 0xCFC;

UINT32 ConfigRead32(UINT8 Bus, UINT8 Device, UINT8 Function, UINT8 Register) {
  Out32(ConfigAddress, 0x80000000u | static_cast<UINT32>(Bus) << 16 |
                           static_cast<UINT32>(Device) << 11 | static_cast<UINT32>(Function) << 8 |
                           (Register & 0xFCu));
  return In32(ConfigData);
}

UINT8 ConfigRead8(UINT8 Bus, UINT8 Device, UINT8 Function, UINT8 Register) {
  return static_cast<UINT8>(ConfigRead32(Bus, Device, Function, Register) >> (8 * (Register & 3)));
}

} // namespace

extern "C" EFI_STATUS EFIAPI EarlyConsumerEntry(EFI_HANDLE, EFI_SYSTEM_TABLE *SystemTable) {
  BOARD_SERVICES_PROTOCOL *Services = nullptr;
  if (EFI_ERROR(SystemTable->BootServices->LocateProtocol(&Facts::Guid::BoardServices, nullptr,
                                                          reinterpret_cast<VOID **>(&Services)))) {
    Print("early: no board services protocol\n");
    return EFI_SUCCESS;
  }
  // The variant-set board's LAN bridge: its locator names it directly.
  const auto &Bridge = Facts::Board::LanPorts[0];
  const UINT8 Secondary =
      ConfigRead8(Bridge.Bus, Bridge.Device, Bridge.Function, Facts::Lan::SecondaryBusRegister);
  const UINT8 Subordinate =
      ConfigRead8(Bridge.Bus, Bridge.Device, Bridge.Function, Facts::Lan::SubordinateBusRegister);
  LanBuffers Buffers;
  const EFI_STATUS Status = CallLanEntry(Services, Buffers);
  const UINT32 Host = ConfigRead32(0, 0, 0, Facts::Lan::VendorDeviceRegister);
  const UINT8 *R = Buffers.Record0();
  Print("report: contract: %s | at the entry of a module dispatched right after the driver "
        "(bridge %02x:%02x.%x's secondary bus %u, subordinate bus %u) | entry 4 returned 0x%llx; "
        "LAN 0 presence %u, address %02x:%02x:%02x:%02x:%02x:%02x; LAN 1 presence %u; 00:00.0 "
        "is %04x:%04x |\n",
        Table, Bridge.Bus, Bridge.Device, Bridge.Function, Secondary, Subordinate,
        static_cast<UINT64>(Status), R[0], R[1], R[2], R[3], R[4], R[5], R[6], Buffers.Record1()[0],
        Host & 0xFFFF, Host >> 16);
  return EFI_SUCCESS;
}

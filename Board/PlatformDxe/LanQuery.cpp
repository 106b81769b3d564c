// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Entry 4 of the board services protocol, called the way a consumer on this
// board would: buffers with room around the records, which must stay as they
// were.
#include <BoardFacts.h>
#include <PackageProtocols.h>

#include "Kit/LanEntry.h"
#include "Kit/RegisterAccessPlatform.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

namespace {

constexpr UINT8 UplinkBus = Facts::Uplink::Bus;
constexpr UINT32 UplinkLinkStatus = Facts::Uplink::LinkStatusRegister;

// What the driver will see: the link status through the register-access
// protocol, exactly as it asks for it.
UINT8 UplinkStatusAsSeen() {
  BOARD_REGISTER_ACCESS_PROTOCOL *Access = nullptr;
  if (EFI_ERROR(PlatformBootServices->LocateProtocol(&Facts::Guid::RegisterAccess, nullptr,
                                                     reinterpret_cast<VOID **>(&Access)))) {
    return 0xFF;
  }
  BOARD_REGISTER_ADDRESS Request = {{RegisterWord0(UplinkBus, 0, 0, UplinkLinkStatus), 0,
                                     Facts::RegisterRequest::PciConfigClass, 0}};
  return *reinterpret_cast<volatile UINT8 *>(Access->GetRegisterAddress(&Request));
}

void LogRecord(const char *Name, const UINT8 *Record) {
  const UINT8 *Mac = Record + 1;
  PciLocation At;
  if (FindPlanted(Mac, &At)) {
    Log("lan: %s: present %u, address %02x:%02x:%02x:%02x:%02x:%02x, as planted in %02x:00.%u",
        Name, Record[0], Mac[0], Mac[1], Mac[2], Mac[3], Mac[4], Mac[5], At.Bus, At.Function);
  } else {
    Log("lan: %s: present %u, address %02x:%02x:%02x:%02x:%02x:%02x, planted nowhere", Name,
        Record[0], Mac[0], Mac[1], Mac[2], Mac[3], Mac[4], Mac[5]);
  }
}

// Which registers the driver asked the register-access protocol for.
void LogRequests() {
  const RegisterAccessStats &Stats = RegisterAccessStatistics();
  for (UINTN I = 0; I < Stats.Requests && I < RegisterAccessLogCapacity; I++) {
    const UINT32 W = Stats.Word0[I];
    Log("lan: entry 4 asked for %02x:%02x.%u register 0x%02x", W >> 20 & 0xFF, W >> 15 & 0x1F,
        W >> 12 & 7, W & 0xFFF);
  }
}

} // namespace

void QueryLanAddresses() {
  // What the driver is about to see; printed on a board without it too, whose
  // operating system board-check then reads before the driver is flashed.
  DumpBoardForCheck();
  BOARD_SERVICES_PROTOCOL *Services = nullptr;
  if (EFI_ERROR(PlatformBootServices->LocateProtocol(&Facts::Guid::BoardServices, nullptr,
                                                     reinterpret_cast<VOID **>(&Services)))) {
    Log("lan: no board services protocol: entry 4 not called");
    return;
  }
  LogLanCommandRegisters();
  const UINT8 Uplink = UplinkStatusAsSeen();
  Log("lan: calling entry 4 (uplink 17:00.0 link status 0x%02x, speed code %u)", Uplink,
      Uplink & 0xFu);
  LanBuffers Buffers;
  RegisterAccessResetStatistics();
  const EFI_STATUS Status = CallLanEntry(Services, Buffers);
  Log("lan: entry 4 returned 0x%lx", Status);
  LogRequests();
  LogRecord("LAN 0 (function 0 record, First + 3)", Buffers.Record0());
  LogRecord("LAN 1 (function 1 record, Second)", Buffers.Record1());
  Log("lan: bytes around the records %s", LanGuardsIntact(Buffers) ? "untouched" : "CHANGED");
  LogLanCommandRegisters();
}

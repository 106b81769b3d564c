// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board's two network ports are the display devices below its two LAN
// root ports (00:03.0 and 17:02.0): each function gets an address planted
// (Kit/LanAddressPlant.h) once enumeration has assigned the BARs and before
// any display driver is bound to the devices.
#include "Chipset.h"
#include "Kit/LanAddressPlant.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

#include <BoardFacts.h>

namespace {

struct Port {
  PciLocation Bridge;
  UINT8 Mac[2][6]; // function 0, function 1
  UINT8 Bus;       // below the bridge, once read
};
constexpr UINTN PortCount = sizeof(Facts::Board::LanPorts) / sizeof(Facts::Board::LanPorts[0]);
Port Ports[PortCount];

// The ports and the addresses to plant, from the facts file.
void DescribePorts() {
  for (UINTN P = 0; P < PortCount; P++) {
    const Facts::Board::Location &At = Facts::Board::LanPorts[P];
    Ports[P].Bridge = {At.Bus, At.Device, At.Function};
    for (UINTN Fn = 0; Fn < 2; Fn++) {
      const UINT64 Mac = Facts::Board::PlantedMacs[P * 2 + Fn];
      for (UINTN I = 0; I < 6; I++) {
        Ports[P].Mac[Fn][I] = static_cast<UINT8>(Mac >> (8 * (5 - I)));
      }
    }
  }
}

} // namespace

void PlantLanAddresses() {
  DescribePorts();
  for (Port &P : Ports) {
    P.Bus = ConfigRead8(PlatformEcamBase, P.Bridge, Facts::Lan::SecondaryBusRegister);
    for (UINT8 Fn = 0; Fn < 2; Fn++) {
      const PciLocation F = {P.Bus, 0, Fn};
      const UINT64 Base = LanMemoryBase(PlatformEcamBase, F);
      const UINT8 *Mac = P.Mac[Fn];
      if (ConfigRead16(PlatformEcamBase, F, 0) == 0xFFFF || Base == 0) {
        Log("lan: nothing to plant in at %02x:00.%u below %02x:%02x.0", P.Bus, Fn, P.Bridge.Bus,
            P.Bridge.Device);
        continue;
      }
      // Decoding stays as enumeration left it: turning memory on is the
      // reader's job.
      const UINT16 Command = ConfigRead16(PlatformEcamBase, F, Facts::Lan::CommandRegister);
      const bool Ok = PlantLanAddress(PlatformEcamBase, F, Base, Mac, {});
      Log("lan: planted %02x:%02x:%02x:%02x:%02x:%02x in %02x:00.%u (below %02x:%02x.0, BAR0 "
          "0x%lx, command 0x%04x)%s",
          Mac[0], Mac[1], Mac[2], Mac[3], Mac[4], Mac[5], P.Bus, Fn, P.Bridge.Bus, P.Bridge.Device,
          Base, Command, Ok ? "" : " -- DID NOT READ BACK");
    }
  }
}

bool FindPlanted(const UINT8 *Mac, PciLocation *At) {
  for (const Port &P : Ports) {
    for (UINT8 Fn = 0; Fn < 2; Fn++) {
      bool Same = true;
      for (UINTN I = 0; I < 6; I++) {
        Same = Same && P.Mac[Fn][I] == Mac[I];
      }
      if (Same) {
        *At = {P.Bus, 0, Fn};
        return true;
      }
    }
  }
  return false;
}

void LogLanCommandRegisters() {
  for (const Port &P : Ports) {
    Log("lan: command registers below %02x:%02x.0: %02x:00.0 0x%04x, %02x:00.1 0x%04x",
        P.Bridge.Bus, P.Bridge.Device, P.Bus,
        ConfigRead16(PlatformEcamBase, {P.Bus, 0, 0}, Facts::Lan::CommandRegister), P.Bus,
        ConfigRead16(PlatformEcamBase, {P.Bus, 0, 1}, Facts::Lan::CommandRegister));
  }
}

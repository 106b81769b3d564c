// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Board.h"

#include "AppPciAccess.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/LanAddressPlant.h"
#include "Kit/Uefi/PciIo.h"

#include <BoardFacts.h>

namespace {

constexpr UINT8 Guard = 0xEE;

// The bus numbers and BAR bases start as zero and are filled in by BoardPrepareLan. BoardBridge
// picks entries by position, so their order matters.
LanBridge Bridges[BridgeCount] = {
    {"direct",
     Facts::Board::LanPorts[BridgeDirect].Bus,
     Facts::Board::LanPorts[BridgeDirect].Device,
     0,
     0,
     {{0, 0, {0x02, 0xA0, 0x11, 0x22, 0x33, 0x44}}, {1, 0, {0x02, 0xA1, 0x55, 0x66, 0x77, 0x88}}}},
    {"expander",
     Facts::Board::LanPorts[BridgeExpander].Bus,
     Facts::Board::LanPorts[BridgeExpander].Device,
     0,
     0,
     {{0, 0, {0x02, 0xB0, 0x99, 0xAA, 0xBB, 0xCC}}, {1, 0, {0x02, 0xB1, 0xDD, 0xEE, 0xF0, 0x0F}}}},
};
bool Prepared;
bool PreparedOk;

// The firmware's video driver draws its console into these devices' memory;
// without it bound, the planted addresses stay as written.
void DisconnectLanFunctions() {
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (EFI_ERROR(TestBootServices->LocateHandleBuffer(ByProtocol, &PciIoProtocolGuid, nullptr,
                                                     &Count, &Handles))) {
    return;
  }
  for (UINTN I = 0; I < Count; I++) {
    EFI_PCI_IO_PROTOCOL *PciIo = nullptr;
    UINTN Seg, Bus, Dev, Fn;
    // A handle that can't report its location is skipped, so one bad handle doesn't stop the
    // others from being disconnected.
    if (EFI_ERROR(TestBootServices->HandleProtocol(Handles[I], &PciIoProtocolGuid,
                                                   reinterpret_cast<VOID **>(&PciIo))) ||
        EFI_ERROR(PciIo->GetLocation(PciIo, &Seg, &Bus, &Dev, &Fn))) {
      continue;
    }
    for (const LanBridge &B : Bridges) {
      // Compares with the secondary bus read from the bridge, so those reads must come before this
      // function is called.
      if (Bus == B.Secondary && Dev == 0) {
        (void)TestBootServices->DisconnectController(Handles[I], nullptr, nullptr);
      }
    }
  }
  (void)TestBootServices->FreePool(Handles);
}

// Memory decoding may be off once the video driver has let go: it is turned
// on and left on. Guards catch copies longer than the register.
bool Plant(const LanBridge &B, const LanFunction &F) {
  return PlantLanAddress(TestEcamBase, {B.Secondary, 0, F.Function}, F.Base, F.Mac,
                         {Guard, /*RestoreCommand=*/false});
}

} // namespace

bool BoardPrepareLan() {
  if (Prepared) {
    return PreparedOk;
  }
  // Set before the work, so a failed attempt is remembered as well and later callers get the same
  // false without a retry.
  Prepared = true;
  for (LanBridge &B : Bridges) {
    B.Secondary = PciRead8(B.Bus, B.Device, 0, Facts::Lan::SecondaryBusRegister);
    B.Subordinate = PciRead8(B.Bus, B.Device, 0, Facts::Lan::SubordinateBusRegister);
    for (LanFunction &F : B.Functions) {
      F.Base = LanMemoryBase(TestEcamBase, {B.Secondary, 0, F.Function});
    }
  }
  DisconnectLanFunctions();
  PreparedOk = true;
  for (const LanBridge &B : Bridges) {
    for (const LanFunction &F : B.Functions) {
      // Check stands on the left so that it runs for each function; with PreparedOk first, one
      // failure would skip the remaining plants.
      PreparedOk = Check(Plant(B, F), "planted %s bridge %02x:%02x.0 fn%u address at BAR 0x%llx",
                         B.Name, B.Bus, B.Device, F.Function, F.Base) &&
                   PreparedOk;
    }
  }
  return PreparedOk;
}

const LanBridge &BoardBridge(UINTN Index) { return Bridges[Index]; }

UINT16 BoardLanCommand(const LanBridge &B, UINTN Function) {
  return PciRead16(B.Secondary, 0, static_cast<UINT8>(Function), Facts::Lan::CommandRegister);
}

// The change lasts: a later BoardPrepareLan returns its stored result without turning memory
// decoding on again, so a caller that clears it must put it back.
void BoardSetLanCommand(const LanBridge &B, UINTN Function, UINT16 Command) {
  PciWrite16(B.Secondary, 0, static_cast<UINT8>(Function), Facts::Lan::CommandRegister, Command);
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Onboard LAN address query and the uplink speed check that precedes it.
#include "BoardServicesDxe.h"
#include "LanRegisters.h"

#include <BoardTokens.h>
#include <Library/FirmwareAccess.h>
#include <Library/PciAddress.h>
#include <Library/Primitives.h>

namespace {

constexpr UINT8 UplinkBus = 0x17;         // root port 17:00.0
constexpr UINT32 UplinkLinkStatus = 0xA2; // its link-status register, low byte
constexpr UINT8 LinkSpeedResetCode = 2;
constexpr UINT16 ResetControlPort = 0xCF9;
constexpr UINT8 HardReset = 0x06;

} // namespace

DecodedLanLocator DecodeLanLocator(UINT32 Locator) {
  return {static_cast<BdfWord>(Locator), static_cast<UINT8>((Locator >> 16) & 0xF),
          static_cast<UINT8>((Locator >> 20) & 0xF)};
}

bool SelectorNamesBusSet(UINT8 Selector) { return Selector >= 1 && Selector <= 4; }

bool NamesBusSet(const DecodedLanLocator &Locator) {
  return SelectorNamesBusSet(Locator.Selector) && Locator.Index <= 5;
}

bool AlternateBusSetLayout(UINT64 Set, UINT8 Index) { return ((Set >> 56) & 1) != 0 && Index == 1; }

BdfWord RebaseLanBridge(const DecodedLanLocator &Locator, UINT64 Set) {
  BdfWord Bdf = Locator.Bridge;
  UINT8 Bus;
  if (AlternateBusSetLayout(Set, Locator.Index)) {
    Bus = static_cast<UINT8>(Set >> (8 * AlternateBusByte));
    // Boards of this layout wire devices 0/2 and 1/3 the other way round.
    if (static_cast<UINT8>(Set >> 48) < 4 && (Bdf & ~0x0018) == 0) {
      Bdf ^= 0x0010;
    }
  } else {
    Bus = static_cast<UINT8>(Set >> (8 * Locator.Index));
  }
  return static_cast<BdfWord>(Bdf + Bus * 256);
}

namespace {

// Bridge location from the locator token, rebased onto a bus from a bus set
// when the locator names a valid set and byte.
BdfWord LocateLanBridge() {
  const DecodedLanLocator Locator = DecodeLanLocator(GetPcdInterface()->Get32(PcdLanBridgeLocator));
  if (!NamesBusSet(Locator)) {
    return Locator.Bridge;
  }
  return RebaseLanBridge(Locator, GetPcdInterface()->Get64(LanBusSetTokens[Locator.Selector - 1]));
}

} // namespace

VOID CheckUplinkSpeed() {
  const UINT8 LinkStatus = MmioRead8(PciConfigAddress(0, UplinkBus, 0, 0, UplinkLinkStatus));
  if ((LinkStatus & 0x0F) == LinkSpeedResetCode) {
    PortWrite8(ResetControlPort, HardReset);
  }
}

EFI_STATUS ReadLanFunction(BdfWord Bdf, UINT8 *Record) {
  FillMemory(Record, BOARD_SERVICES_LAN_RECORD_SIZE, 0);
  if (MmioRead32(PciConfigAddressBdf(Bdf, PciVendorDevice)) == 0xFFFFFFFF) {
    return EFI_SUCCESS; // absent: presence stays 0
  }
  Record[0] = 1;

  const UINTN Command = PciConfigAddressBdf(Bdf, PciCommand);
  const UINT16 CommandValue = MmioRead16(Command);
  if ((CommandValue & PciCommandMemoryAndMaster) == 0) {
    MmioWrite16(Command, CommandValue | PciCommandMemoryAndMaster);
  }

  const UINT32 Bar0 = MmioRead32(PciConfigAddressBdf(Bdf, PciBar0));
  if ((Bar0 & 1) != 0) {
    return EFI_SUCCESS; // an I/O BAR has no device memory to read the address from
  }
  UINT64 Base = Bar0;
  if ((Bar0 & 4) != 0) {
    Base |= static_cast<UINT64>(MmioRead32(PciConfigAddressBdf(Bdf, PciBar1))) << 32;
  }
  Base &= ~0xFULL;
  if (Base == 0) {
    return EFI_SUCCESS; // unassigned: whatever sits at 0 is not an address
  }
  DriverBootServices->CopyMem(Record + 1, reinterpret_cast<const VOID *>(Base + MacLowOffset), 4);
  DriverBootServices->CopyMem(Record + 5, reinterpret_cast<const VOID *>(Base + MacHighOffset), 2);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetOnboardLanAddresses(UINT8 *First, UINT8 *Second) {
  CheckUplinkSpeed(); // may reset the platform; does not wait for it

  const BdfWord Bridge = LocateLanBridge();
  const UINT8 Subordinate = MmioRead8(PciConfigAddressBdf(Bridge, PciSubordinateBus));
  const UINT8 Secondary = MmioRead8(PciConfigAddressBdf(Bridge, PciSecondaryBus));

  // The device sits on the highest bus below the bridge that answers; the
  // secondary bus is the fallback and is not probed.
  UINT8 Bus = Subordinate;
  while (Bus > Secondary &&
         MmioRead8(PciConfigAddressBdf(static_cast<BdfWord>(Bus << 8), PciVendorDevice)) == 0xFF) {
    Bus--;
  }

  (void)ReadLanFunction(static_cast<BdfWord>(Bus << 8),
                        First + BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET);
  (void)ReadLanFunction(static_cast<BdfWord>((Bus << 8) + 1), Second);
  return EFI_SUCCESS;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "StandardBoard.h"

namespace Fake::Board {

using namespace Facts::Token;

PciFunction &AddLanFunction(FakeFirmware &Firmware, PciLocation At, UINT64 Base,
                            const UINT8 (&Mac)[6]) {
  return Firmware.Pci.Add(At, Standard::LanVendorDevice)
      .Set16(Facts::Lan::CommandRegister, 0x0000)
      .SetMemoryBar64(Base)
      .SetDeviceBytes(Facts::Lan::MacLowOffset, {Mac[0], Mac[1], Mac[2], Mac[3]})
      .SetDeviceBytes(Facts::Lan::MacHighOffset,
                      {Mac[4], Mac[5], Standard::MacHighTail[0], Standard::MacHighTail[1]});
}

VOID Build(FakeFirmware &Firmware) {
  Firmware.InstallPcd();
  Firmware.InstallRegisterAccess();

  HostConfigTokenDatabase &Pcd = Firmware.Pcd;
  Pcd.Set64(PcieConfigBase, FakeConfigBase);
  Pcd.Set8(BoardVariantFlag, Standard::VariantFlag);
  for (const Facts::Setup::Row &Row : Facts::Setup::Rows) {
    Pcd.Set32(Row.Token, Standard::LocatorValue(Row.Token)); // the LAN locator among them
  }
  Pcd.Set64(LanBusSets[0], LanBusSet1);
  for (UINTN I = 1; I < 4; I++) {
    Pcd.Set64(LanBusSets[I], 0x0000000000000000ULL);
  }

  PciModel &Pci = Firmware.Pci;
  Pci.Add(Pmc, Standard::PmcVendorDevice) // ACPI decoding off
      .Set16(Facts::Acpi::BaseRegister, 0x0000)
      .Set8(Facts::Acpi::ControlRegister, 0x00);
  Pci.Add(Uplink, Standard::UplinkVendorDevice)
      .Set8(Facts::Uplink::LinkStatusRegister, UplinkSpeed);
  Pci.AddBridge(LanBridge, LanSecondary, LanSubordinate);
  AddLanFunction(Firmware, {LanBus, 0, 0}, LanBar[0], LanMac[0]);
  AddLanFunction(Firmware, {LanBus, 0, 1}, LanBar[1], LanMac[1]);
}

} // namespace Fake::Board

/*
 * Sets the driver's global service pointers and configuration base either to zero or to the fake
 * firmware's, the latter standing in for a start-up.
 */
#include "DriverGlobals.h"

#include <Library/FirmwareAccess.h>

namespace Fuzz {

VOID ResetDriverGlobals() {
  DriverBootServices = nullptr;
  PcdInterface = nullptr;
  RegisterAccess = nullptr;
  PcieConfigBase = 0;
}

VOID AttachDriverGlobals(Fake::FakeFirmware &Fw) {
  DriverBootServices = Fw.Boot.Table();
  PcdInterface = Fw.Pcd.Protocol();
  RegisterAccess = Fw.Pci.Protocol();
  PcieConfigBase = Fake::FakeConfigBase;
}

} // namespace Fuzz

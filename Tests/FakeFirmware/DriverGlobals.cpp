// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "DriverGlobals.h"

#include <Library/FirmwareAccess.h>

namespace Fake {

VOID ResetDriverGlobals() {
  DriverBootServices = nullptr;
  PcdInterface = nullptr;
  RegisterAccess = nullptr;
  PcieConfigBase = 0;
}

VOID AttachDriverGlobals(FakeFirmware &Fw) {
  DriverBootServices = Fw.Boot.Table();
  PcdInterface = Fw.Pcd.Protocol();
  RegisterAccess = Fw.Pci.Protocol();
  PcieConfigBase = FakeConfigBase;
}

} // namespace Fake

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The emulated board's platform driver. It provides what this board's
// platform provides to the board services driver beside the shipped modules:
// the board's configuration values (handed to the PCD bridge and the
// register-access module as the package's token space), its SMBIOS
// structures, and at end of DXE the setup component (SMBIOS editing and the
// clean-up trigger are the shipped modules'). It writes an account of all of
// it to COM1.
#include "DebugWait.h"
#include "FwCfg.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

#include <BoardFacts.h>

EFI_SYSTEM_TABLE *PlatformSystemTable;
EFI_BOOT_SERVICES *PlatformBootServices;
UINT64 PlatformEcamBase;
const BoardConfig *PlatformConfig;

namespace {

const BoardConfig &ChooseConfig() {
  static char Name[64];
  if (!FwCfgReadItem(BoardConfigItem, Name, sizeof(Name))) {
    const BoardConfig &D = DefaultBoardConfig();
    Log("platform: no %s item: configuration '%s' (%s; %lu of %lu resources absent)",
        BoardConfigItem, D.Name, D.Meaning, AbsentResources(D), BoardResourceCount);
    return DefaultBoardConfig();
  }
  if (const BoardConfig *C = FindBoardConfig(Name)) {
    Log("platform: configuration '%s' from %s (%s; %lu of %lu resources absent)", C->Name,
        BoardConfigItem, C->Meaning, AbsentResources(*C), BoardResourceCount);
    return *C;
  }
  Log("platform: unknown configuration '%s' in %s: configuration '%s' instead", Name,
      BoardConfigItem, DefaultBoardConfig().Name);
  return DefaultBoardConfig();
}

void Report(const char *What, EFI_STATUS Status) {
  if (EFI_ERROR(Status)) {
    Log("platform: %s failed: 0x%lx", What, Status);
  }
}

} // namespace

extern "C" EFI_STATUS EFIAPI PlatformEntryPoint(EFI_HANDLE ImageHandle,
                                                EFI_SYSTEM_TABLE *SystemTable) {
  PlatformSystemTable = SystemTable;
  PlatformBootServices = SystemTable->BootServices;
  Log("platform: BoardPlatformDxe started by the dispatcher");
  PlatformConfig = &ChooseConfig();
  ReadDebugWaitOption(ImageHandle);
  PlatformEcamBase = Q35EcamBase();
  if (PlatformEcamBase == 0) {
    // Without it there is no register access to offer: the board services
    // driver then never starts.
    Log("platform: the host bridge decodes no configuration space");
    return EFI_UNSUPPORTED;
  }
  Log("platform: configuration space at 0x%lx (q35 host bridge PCIEXBAR)", PlatformEcamBase);
  AddBoardSmbios(); // logs its own outcome

  // Everything that watches the driver goes in before its register access
  // can appear: the register-access module is packed to start right after
  // this driver, and the driver once that protocol is installed. From here on
  // the firmware holds pointers into this image, so the entry succeeds
  // whatever else fails.
  Report("watching for the driver's image", WatchDriverImage());
  WatchDriverEvents();
  Report("watching for register access", WatchRegisterAccess());
  // Without the token space the register-access module finds no base and
  // installs nothing, so the driver never starts.
  (void)InstallBoardTokens(); // logs its own outcome
  Report("arming end of DXE", ArmBoardReady());
  Report("arming the boot report", ArmBootReport());
  Report("holding the LAN stand-ins", GuardLanStandIns(ImageHandle));
  return EFI_SUCCESS;
}

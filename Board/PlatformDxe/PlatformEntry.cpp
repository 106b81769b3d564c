// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The emulated board's platform driver. It provides what this board's
// platform provides to the board services driver: the register-access
// protocol, the board's configuration values, its SMBIOS structures, and at
// end of DXE the setup component (SMBIOS editing and the clean-up trigger are
// the shipped platform modules'). It writes an account of all of it to COM1.
#include "DebugWait.h"
#include "FwCfg.h"
#include "Kit/RegisterAccessPlatform.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

#include <BoardFacts.h>

EFI_SYSTEM_TABLE *PlatformSystemTable;
EFI_BOOT_SERVICES *PlatformBootServices;
UINT64 PlatformEcamBase;
const BoardConfig *PlatformConfig;

namespace {

volatile UINT8 UplinkLinkStatusCell;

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

  // Everything that watches the driver goes in before the protocol that
  // lets the dispatcher start it. From here on the firmware holds pointers
  // into this image, so the entry succeeds whatever else fails.
  const EFI_STATUS Watch = WatchDriverImage();
  Report("watching for the driver's image", Watch);
  WatchDriverEvents();
  const EFI_STATUS Tokens = InstallBoardTokens(); // logs its own outcome
  Report("arming end of DXE", ArmBoardReady());
  Report("arming the boot report", ArmBootReport());
  Report("holding the LAN stand-ins", GuardLanStandIns(ImageHandle));
  if (EFI_ERROR(Watch) || EFI_ERROR(Tokens)) {
    // The driver would read the firmware's own values under its token numbers.
    Log("platform: register-access protocol withheld: BoardServicesDxe must not start");
    return EFI_SUCCESS;
  }

  if (PlatformConfig->UplinkLinkStatus != 0) {
    // The emulated root port always reports speed code 1; the board answers
    // this one register from memory instead.
    UplinkLinkStatusCell = PlatformConfig->UplinkLinkStatus;
    (void)RegisterAccessOverride(RegisterWord0(Facts::Uplink::Bus, Facts::Uplink::Device,
                                               Facts::Uplink::Function,
                                               Facts::Uplink::LinkStatusRegister),
                                 &UplinkLinkStatusCell);
    Log("platform: uplink 17:00.0 link status answered as 0x%02x by the board",
        PlatformConfig->UplinkLinkStatus);
  }
  const EFI_STATUS Status = RegisterAccessInstall(PlatformBootServices, PlatformEcamBase);
  Log("platform: register-access protocol installed: 0x%lx", Status);
  return EFI_SUCCESS;
}

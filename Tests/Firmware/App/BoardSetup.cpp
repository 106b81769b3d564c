#include "BoardSetup.h"

#include "Board.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/DriverTokens.h"
#include "Kit/RegisterAccessPlatform.h"
#include "Kit/SetupItemRecorder.h"
#include "Kit/SmbiosStore.h"

#include <BoardFacts.h>

// A mix of absent (0, the marker) and present values, including the ones
// that differ from the marker by one bit.
const UINT32 BoardSetupLocators[SetupLocatorCount] = {
    0x88888888, 1,          0,          0x88888889, 0x08888888, 0,          0x12345678,
    0x88888888, 1,          0,          0x80000000, 0x0018,     0,          0x88888888,
    2,          0x88888888, 0xFFFFFFFF, 0,          7,          0x88888888, 1,
    0,          0x88880000, 0x88888888, 0,          3,          0x88888888, 0,
};
static_assert(sizeof(Facts::Setup::Rows) / sizeof(Facts::Setup::Rows[0]) == SetupLocatorCount);

void BoardDefaultTokens() {
  // Token 96 doubles as the LAN bridge locator: the direct bridge, no bus set.
  const Oracle::LanTokens Lan = BoardLanTokens();
  SetDriverTokens(TestEcamBase, {BoardSetupLocators,
                                 Lan.Locator,
                                 {Lan.BusSets[0], Lan.BusSets[1], Lan.BusSets[2], Lan.BusSets[3]},
                                 1});
}

Oracle::LanTokens BoardLanTokens() { return {BoardBridge(BridgeDirect).Bdf(), {0, 0, 0, 0}}; }

void BoardFillSmbiosStore() {
  // Header (type, length, handle), one formatted byte, then an empty string set.
  const UINT16 Handles[] = {SmbiosSystemHandle, SmbiosSlot1Handle, SmbiosSlot2Handle,
                            SmbiosAdditionalHandle, SmbiosOnboardHandle};
  SmbiosStoreClear();
  for (UINT16 Handle : Handles) {
    const UINT8 Record[] = {static_cast<UINT8>(Handle >> 8),
                            5,
                            static_cast<UINT8>(Handle),
                            static_cast<UINT8>(Handle >> 8),
                            0x5A,
                            0,
                            0};
    (void)SmbiosStoreAdd(Record, sizeof(Record));
  }
  SmbiosStoreResetActivity();
}

bool BoardSetupPlatform() {
  bool Ok = Check(TestEcamBase != 0, "configuration space at 0x%llx (ACPI MCFG)", TestEcamBase);
  BoardDefaultTokens();
  BoardFillSmbiosStore();
  SetupItemRecorderInit(TestBootServices);
  Ok = CheckEq(ConfigTokensInstall(TestBootServices), EFI_SUCCESS,
               "board token database stands in for the firmware's") &&
       Ok;
  Ok = CheckEq(RegisterAccessInstall(TestBootServices, TestEcamBase), EFI_SUCCESS,
               "register-access protocol installed") &&
       Ok;
  Ok = CheckEq(SmbiosStoreInstall(TestBootServices), EFI_SUCCESS,
               "SMBIOS editing protocol installed") &&
       Ok;
  return Ok;
}

void BoardTeardownPlatform() {
  (void)CheckEq(ConfigTokensRestore(), EFI_SUCCESS, "firmware's token database restored");
}

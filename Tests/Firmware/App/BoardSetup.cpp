#include "BoardSetup.h"

#include <BoardTokens.h>

#include "Kit/ConfigTokenDatabase.h"
#include "Kit/RegisterAccessPlatform.h"
#include "Kit/SetupItemRecorder.h"
#include "Kit/SmbiosStore.h"
#include "Board.h"
#include "Check.h"
#include "Firmware.h"

// A mix of absent (0, the marker) and present values, including the ones
// that differ from the marker by one bit.
const SetupLocator BoardSetupLocators[SetupLocatorCount] = {
    {51, 1445, 0x88888888}, {91, 1447, 1},          {112, 1449, 0},          {77, 1451, 0x88888889},
    {29, 1453, 0x08888888}, {94, 1455, 0},          {81, 1457, 0x12345678},  {14, 1459, 0x88888888},
    {122, 1461, 1},         {132, 1463, 0},         {82, 1465, 0x80000000},  {96, 1475, 0x0018},
    {187, 1478, 0},         {267, 1480, 0x88888888}, {266, 1482, 2},         {194, 1497, 0x88888888},
    {241, 1499, 0xFFFFFFFF}, {225, 1501, 0},        {249, 1503, 7},          {197, 1505, 0x88888888},
    {218, 1507, 1},         {189, 1509, 0},         {211, 1511, 0x88880000}, {271, 1513, 0x88888888},
    {177, 1515, 0},         {168, 1517, 3},         {214, 1519, 0x88888888}, {264, 1495, 0},
};

void BoardDefaultTokens() {
  ConfigTokenClearAll();
  // The driver addresses its ACPI registers at fixed offsets meant for 0:1f.2;
  // this base lands them on the LPC bridge's ACPI registers at 0:1f.0.
  ConfigTokenSet(PcdPcieConfigBase, 8, TestEcamBase - 0x2000);
  for (const SetupLocator &L : BoardSetupLocators) {
    ConfigTokenSet(L.Token, 4, L.Value);
  }
  // Token 96 doubles as the LAN bridge locator: the direct bridge, no bus set.
  ConfigTokenSet(PcdLanBridgeLocator, 4, BoardBridge(BridgeDirect).Bdf());
  for (UINT8 Token : LanBusSetTokens) {
    ConfigTokenSet(Token, 8, 0);
  }
  ConfigTokenSet(PcdBoardVariantFlag, 1, 1);
}

void BoardFillSmbiosStore() {
  // Header (type, length, handle), one formatted byte, then an empty string set.
  const UINT16 Handles[] = {SmbiosSystemHandle, SmbiosSlot1Handle, SmbiosSlot2Handle,
                            SmbiosAdditionalHandle, SmbiosOnboardHandle};
  SmbiosStoreClear();
  for (UINT16 Handle : Handles) {
    const UINT8 Record[] = {static_cast<UINT8>(Handle >> 8), 5, static_cast<UINT8>(Handle),
                            static_cast<UINT8>(Handle >> 8), 0x5A, 0, 0};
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
               "board token database stands in for the firmware's") && Ok;
  Ok = CheckEq(RegisterAccessInstall(TestBootServices, TestEcamBase), EFI_SUCCESS,
               "register-access protocol installed") && Ok;
  Ok = CheckEq(SmbiosStoreInstall(TestBootServices), EFI_SUCCESS, "SMBIOS editing protocol installed") && Ok;
  return Ok;
}

void BoardTeardownPlatform() {
  (void)CheckEq(ConfigTokensRestore(), EFI_SUCCESS, "firmware's token database restored");
}

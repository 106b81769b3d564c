// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The uplink speed check: register 0xA2 of 17:00.0 as the real root port
// reports it, and as the register-access protocol answers it from memory for
// the speeds the emulator cannot show.
#include "AppPciAccess.h"
#include "BoardSetup.h"
#include "Check.h"
#include "Kit/Console.h"
#include "Kit/RegisterAccessPlatform.h"
#include "LanCall.h"
#include "ResidentDriver.h"

namespace {

constexpr UINT32 UplinkWord0 =
    RegisterWord0(Facts::Uplink::Bus, 0, 0, Facts::Uplink::LinkStatusRegister);
volatile UINT8 LinkStatusCell;

} // namespace

void UnitUplinkSpeed() {
  if (RequireDriver().Load.Driver.EntryStatus != EFI_SUCCESS || !BoardPrepareLan()) {
    Check(false, "driver resident and board prepared");
    return;
  }
  CheckEq(PciRead8(Facts::Uplink::Bus, 0, 0, 0x90), 0x10,
          "17:00.0 has its PCI Express capability at 0x90");
  CheckEq(PciRead8(Facts::Uplink::Bus, 0, 0, Facts::Uplink::LinkStatusRegister) & 0xF, 1,
          "17:00.0 reports speed code 1");

  const Oracle::LanTokens Tokens = BoardLanTokens();
  const Oracle::LanQuery &Real = ExpectLanCall(Tokens);
  RegisterAccessResetStatistics();
  LanBuffers Buffers;
  CheckEq(CallLanEntry(Buffers), EFI_SUCCESS, "real link status: entry 4 returns");
  CheckEq(RegisterAccessStatistics().Word0[0], UplinkWord0,
          "first request is 17:00.0 register 0xA2");
  CheckLanRecords(Buffers, Real, "real link status");

  // Bits 4-7 are not part of the speed field; nor is speed 10 code 2.
  const UINT8 Codes[] = {0x00, 0x01, 0x03, 0x04, 0xF1, 0x23, 0x0A};
  (void)RegisterAccessOverride(UplinkWord0, &LinkStatusCell); // hit counts show it took
  for (UINT8 Code : Codes) {
    LinkStatusCell = Code;
    const Oracle::LanQuery &E = ExpectLanCall(Tokens);
    if (!Check(!E.Resets, "link status 0x%02x: no reset expected", Code)) {
      continue; // a reset would end this boot
    }
    RegisterAccessResetStatistics();
    const EFI_STATUS Status = CallLanEntry(Buffers);
    Check(Status == EFI_SUCCESS && RegisterAccessStatistics().OverrideHits == 1,
          "link status 0x%02x: read once, no reset", Code);
    CheckLanRecords(Buffers, E, "link status override");
  }
  RegisterAccessClearOverrides();
}

// Ends the boot: the runner expects QEMU to leave through the reset and the
// line after the call never to appear.
void UnitUplinkReset() {
  if (RequireDriver().Load.Driver.EntryStatus != EFI_SUCCESS || !BoardPrepareLan()) {
    Check(false, "driver resident and board prepared");
    return;
  }
  LinkStatusCell = 0x02;
  (void)RegisterAccessOverride(UplinkWord0,
                               &LinkStatusCell); // the runner sees whether the board reset
  Check(ExpectLanCall(BoardLanTokens()).Resets, "link status 0x02: a reset expected");
  Print("@@ calling entry 4 with link speed code 2\n");
  LanBuffers Buffers;
  (void)CallLanEntry(Buffers);
  Print("@@ entry 4 returned after link speed code 2\n");
  Check(false, "the board did not reset on link speed code 2");
  RegisterAccessClearOverrides();
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Setup item suppression on the real DXE core's protocol notifications.

#include "BoardSetup.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/BoardSetupItemRecorder.h"
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/Console.h"
#include "ResidentDriver.h"

#include <BoardFacts.h>
#include <SetupOracle.h>

namespace {

// Requests From..From+N of the recorder equal the oracle's pass for the
// board's locators and Variant, all on Instance.
bool CheckPass(UINTN From, UINT8 Variant, UINT8 Instance, const char *What) {
  // The expected requests come from the oracle, so a change of locators or variant needs no edit
  // here.
  const Oracle::SetupPass Want =
      Oracle::ExpectedSetupPass(EFI_SUCCESS, BoardSetupLocators, Variant);
  const UINTN N = Want.RequestCount;
  // The recorder's total must match, so a surplus request fails as surely as a missing one: with
  // From 0 and N expected, N + 1 recorded fails before the loop starts.
  bool Ok = SetupItemRequestCount() == From + N;
  for (UINTN I = 0; Ok && I < N; I++) {
    const SetupItemRequest *R = SetupItemRequestAt(From + I);
    Ok = R != nullptr && R->Instance == Instance && R->ItemId == Want.Requests[I].Item &&
         Oracle::SameForm(R->Form, Want.Requests[I].Form);
    // The loop ends on the first mismatch, so one line at most is printed for a pass.
    if (!Ok) {
      Print("     request %llu: want %s/%u\n", static_cast<UINT64>(I), Want.Requests[I].Form,
            Want.Requests[I].Item);
    }
  }
  return Check(Ok, "%s: %llu requests in order, on instance %u (recorder holds %llu)", What,
               static_cast<UINT64>(N), Instance, static_cast<UINT64>(SetupItemRequestCount()));
}

// A GUID used just for the control case in UnitSetupItems.
constexpr EFI_GUID UnrelatedGuid = {
    0x3C1D1F6E, 0x0B57, 0x4E32, {0x9A, 0x41, 0x5D, 0x0C, 0x6B, 0x2F, 0x11, 0x7E}};

} // namespace

void UnitSetupItems() {
  if (RequireDriver().Load.Driver.EntryStatus != EFI_SUCCESS) {
    Check(false, "driver resident");
    return;
  }
  // Tokens are set before the install because the driver's pass runs during it; the first
  // CheckPass expects variant 1 from these defaults.
  BoardDefaultTokens();
  BoardSetupItemRecorderClear();
  CheckEq(BoardSetupItemRecorderInstall(0), EFI_SUCCESS,
          "setup-item protocol installed (instance 0)");
  CheckPass(0, 1, 0, "first installation");
  for (UINTN I = 0; I < SetupItemRequestCount(); I++) {
    const SetupItemRequest *R = SetupItemRequestAt(I);
    Report("setup item hidden: form \"%s\", item %u", R->Form, R->ItemId);
  }

  // The pass goes to the instance found first, not to the one just installed.
  const UINTN AfterFirst = SetupItemRequestCount();
  CheckEq(BoardSetupItemRecorderInstall(1), EFI_SUCCESS, "second instance installed");
  CheckPass(AfterFirst, 1, 0, "second installation");

  EFI_HANDLE Unrelated = nullptr;
  static UINT64 UnrelatedInterface;
  const UINTN BeforeUnrelated = SetupItemRequestCount();
  (void)TestBootServices->InstallProtocolInterface(&Unrelated, &UnrelatedGuid, EFI_NATIVE_INTERFACE,
                                                   &UnrelatedInterface);
  CheckEq(SetupItemRequestCount(), BeforeUnrelated, "an unrelated installation sends nothing");
  (void)TestBootServices->UninstallProtocolInterface(Unrelated, &UnrelatedGuid,
                                                     &UnrelatedInterface);

  // Variant clear: the last request moves to the other form and item.
  (void)BoardSetupItemRecorderUninstall(0);
  (void)BoardSetupItemRecorderUninstall(1);
  // With both instances gone, the reinstalled instance 1 is the sole one the driver can find, so
  // the requests are now expected there and not on instance 0.
  ConfigTokenSet(Facts::Token::BoardVariantFlag, 1, 0);
  const UINTN BeforeClear = SetupItemRequestCount();
  (void)BoardSetupItemRecorderInstall(1);
  CheckPass(BeforeClear, 0, 1, "variant clear");
  (void)BoardSetupItemRecorderUninstall(1);
  // The token store outlives this unit, so the cleared variant must not carry over to the next
  // one.
  BoardDefaultTokens();
}

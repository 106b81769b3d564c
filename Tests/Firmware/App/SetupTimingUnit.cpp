// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent

// When an installation of the setup-item protocol makes the driver hide its
// items: before the driver starts, inside a notification of the board
// services protocol (which the driver publishes before it arms its own
// notification), and after its entry has returned. Its "contract: timing"
// lines are the rows of the integrator's guide's timing table.

#include "BoardSetup.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/BoardSetupItemRecorder.h"
#include "Kit/RegisterAccessPlatform.h"
#include "ReadyToBoot.h"
#include "ResidentDriver.h"

#include <BoardFacts.h>
#include <SetupOracle.h>

namespace {

EFI_STATUS InNotifyInstall = EFI_NOT_FOUND; // until the notification runs

VOID EFIAPI OnBoardServices(EFI_EVENT Event, VOID *) {
  (void)TestBootServices->CloseEvent(Event); // the first installation is the one measured
  InNotifyInstall = BoardSetupItemRecorderInstall(1);
}

bool WatchBoardServices() {
  EFI_EVENT Event = nullptr;
  VOID *Registration = nullptr;
  return !EFI_ERROR(TestBootServices->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnBoardServices,
                                                  nullptr, &Event)) &&
         !EFI_ERROR(TestBootServices->RegisterProtocolNotify(&Facts::Guid::BoardServices, Event,
                                                             &Registration));
}

// What the requests since From make: nothing, or whole passes, all on one instance.
void ReportPasses(const char *When, UINTN From) {
  const UINTN Pass = Oracle::ExpectedSetupPass(EFI_SUCCESS, BoardSetupLocators, 1).RequestCount;
  const UINTN N = SetupItemRequestCount() - From;
  if (N == 0) {
    Report("contract: timing | %s | no pass |", When);
    return;
  }
  const SetupItemRequest *First = SetupItemRequestAt(From);
  bool OneInstance = First != nullptr;
  for (UINTN I = From; OneInstance && I < SetupItemRequestCount(); I++) {
    const SetupItemRequest *R = SetupItemRequestAt(I);
    OneInstance = R != nullptr && R->Instance == First->Instance;
  }
  if (N % Pass != 0 || !OneInstance) {
    Report("contract: timing | %s | %llu requests, not whole passes on one instance |", When,
           static_cast<UINT64>(N));
    return;
  }
  Report("contract: timing | %s | %llu pass%s, to instance %u |", When,
         static_cast<UINT64>(N / Pass), N / Pass == 1 ? "" : "es", First->Instance);
}

} // namespace

// Needs a boot where the driver is not resident yet: it starts it.
void UnitSetupTiming() {
  if (!CheckNoResidentDriver()) {
    return;
  }
  BoardDefaultTokens();
  BoardSetupItemRecorderClear();
  CheckEq(BoardSetupItemRecorderInstall(0), EFI_SUCCESS, "instance 0 installed first");
  Check(WatchBoardServices(), "board services watched");
  RegisterAccessResetStatistics();
  const ResidentDriver &D = RequireDriver();
  const UINTN StartRequests = RegisterAccessStatistics().Requests;
  if (!CheckEq(D.Load.Driver.EntryStatus, EFI_SUCCESS, "driver started")) {
    return;
  }
  CheckEq(InNotifyInstall, EFI_SUCCESS, "instance 1 installed in that notification");
  // Neither installation can be told apart here: both came before the driver armed its own.
  ReportPasses("installed before the driver started (instance 0)", 0);
  ReportPasses("installed inside a notification of the board services protocol (instance 1)", 0);
  Report("contract: acpi | register-access requests during the driver's start | %llu |",
         static_cast<UINT64>(StartRequests));
  const auto Decode = [](const AcpiState &S) {
    return (S.Control & Facts::Acpi::DecodeEnable) != 0 ? "on" : "off";
  };
  Report("contract: acpi | ACPI base and decode at token 107 + 0xfa040 and + 0xfa044 | base "
         "0x%04x, decode %s before the start; base 0x%04x, decode %s after |",
         D.BeforeLoad.Base & 0xFFFE, Decode(D.BeforeLoad), D.AfterLoad.Base & 0xFFFE,
         Decode(D.AfterLoad));

  // Installed again once the entry has returned, as a platform's setup
  // component at end of DXE would be: a pass, to the instance found first.
  UINTN From = SetupItemRequestCount();
  (void)BoardSetupItemRecorderUninstall(1);
  CheckEq(BoardSetupItemRecorderInstall(1), EFI_SUCCESS, "instance 1 installed again");
  ReportPasses("installed after the driver's entry returned (instance 1, instance 0 still "
               "installed)",
               From);
  // Ready-to-boot closes the driver's own event in that group and nothing else.
  (void)BoardSetupItemRecorderUninstall(0);
  (void)BoardSetupItemRecorderUninstall(1);
  Check(SignalReadyToBoot(), "ready-to-boot signalled");
  From = SetupItemRequestCount();
  CheckEq(BoardSetupItemRecorderInstall(1), EFI_SUCCESS, "instance 1 installed alone");
  ReportPasses("installed after ready-to-boot was signalled (instance 1 alone)", From);
  (void)BoardSetupItemRecorderUninstall(1);
}

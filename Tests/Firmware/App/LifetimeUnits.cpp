// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The driver's lifetime on the real DXE core: the self-closing ready-to-boot
// event, and a failed entry after which nothing of the image may stay armed.

#include "BoardSetup.h"
#include "BootHooks.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/BoardSetupItemRecorder.h"
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/SmbiosEditTap.h"
#include "Kit/Uefi/LoadedImage.h"
#include "ReadyToBoot.h"
#include "ResidentDriver.h"
#include "TriggerInstall.h"

#include <BoardFacts.h>

void UnitReadyToBoot() {
  const WatchedLoad &L = RequireDriver().Load;
  if (!Check(L.ReadyToBootEvent != nullptr, "driver's ready-to-boot event known")) {
    return;
  }
  HookLogReset();
  // The first event watched after the reset, hence index 0 in the log below.
  HookWatchEvent(L.ReadyToBootEvent);
  HooksInstall();
  const bool First = SignalReadyToBoot();
  // Taken between the two signals so the closes can be told apart: 1 then 1 means the second
  // signal reached nothing, while 1 then 2 would mean the notification ran again.
  const UINTN ClosesAfterFirst = HookLog().Events[0].Closes;
  const bool Second = SignalReadyToBoot();
  const UINTN ClosesAfterSecond = HookLog().Events[0].Closes;
  HooksRemove();
  Check(First && Second, "ready-to-boot group signalled twice");
  CheckEq(ClosesAfterFirst, 1, "first signal: the driver closed its event");
  CheckEq(ClosesAfterSecond, 1, "second signal: it no longer reaches the driver");
}

void UnitEntryFailure() {
  if (!CheckNoResidentDriver()) {
    return;
  }
  constexpr EFI_STATUS Refused = EFI_OUT_OF_RESOURCES;
  WatchedLoad L;
  LoadWatched(&L, true, Refused);
  if (!CheckEq(L.StartStatus, EFI_SUCCESS, "driver image loaded and started")) {
    return;
  }
  CheckEq(L.Driver.EntryStatus, Refused, "entry returns the refused trigger registration");
  CheckEq(L.TriggerRegistrationStatus, Refused, "the registration was refused");
  CheckEq(L.DriverEvents, 3, "driver created three events");
  CheckEq(L.DriverEventsOpen, 0, "it closed all of them before returning");

  VOID *Interface = nullptr;
  CheckEq(TestBootServices->HandleProtocol(L.Driver.Image, &LoadedImageProtocolGuid, &Interface),
          EFI_INVALID_PARAMETER, "firmware unloaded the image (its handle is gone)");
  const auto *Code = reinterpret_cast<const volatile UINT8 *>(L.Driver.Base);
  Check(Code[0] == 0xAF && Code[L.Driver.Size / 2] == 0xAF, "its pages hold the freed-memory fill");
  CheckEq(TestBootServices->LocateProtocol(&Facts::Guid::BoardServices, nullptr, &Interface),
          EFI_NOT_FOUND, "board services protocol can no longer be located");

  // Every notification that could lead into the freed image, once more.
  BoardSetupItemRecorderClear();
  CheckEq(BoardSetupItemRecorderInstall(0), EFI_SUCCESS, "setup-item protocol installed");
  CheckEq(SetupItemRequestCount(), 0, "no hide request");
  (void)BoardSetupItemRecorderUninstall(0);

  (void)BoardFillSmbiosTable();
  EFI_HANDLE Trigger = nullptr;
  CheckEq(CleanupTriggerInstall(TestBootServices, &Trigger), EFI_SUCCESS,
          "clean-up trigger installed");
  CheckEq(SmbiosEditActivity().Reads, 0, "no SMBIOS read");
  (void)CleanupTriggerUninstall(TestBootServices, Trigger);

  Check(SignalReadyToBoot(), "ready-to-boot signalled and the firmware carries on");
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The driver's volume in the DXE core's hands: held back while the
// register-access protocol is missing, started by the first Dispatch after
// the platform pieces are in, and never again after that.
#include <BoardFacts.h>
#include <PackageProtocols.h>

#include "Check.h"
#include "DriverDispatch.h"
#include "Firmware.h"
#include "ResidentDriver.h"

namespace {

UINTN BoardServicesInstances() {
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (EFI_ERROR(TestBootServices->LocateHandleBuffer(ByProtocol, &Facts::Guid::BoardServices,
                                                     nullptr, &Count, &Handles))) {
    return 0;
  }
  (void)TestBootServices->FreePool(Handles);
  return Count;
}

} // namespace

void UnitDispatch() {
  const DriverHandOver &H = DriverHandOverRecord();
  if (!CheckEq(H.VolumeStatus, EFI_SUCCESS, "firmware accepted the driver's volume") ||
      !Check(!H.Started, "no Dispatch started the driver before this unit")) {
    return;
  }
  // Other pending drivers of the firmware may start here; only ours matters.
  Report("Dispatch before the platform pieces returned 0x%llx", H.Held.Status);
  CheckEq(H.Held.ImagesLoaded, 0, "no register-access protocol: nothing loaded from the volume");
  Check(!H.HeldPublished, "no register-access protocol: no board services protocol");

  const WatchedLoad &L = RequireDriver().Load;
  const DispatchPass &S = H.Start;
  CheckEq(S.Status, EFI_SUCCESS, "platform pieces in: Dispatch dispatched a driver");
  CheckEq(S.ImagesLoaded, 1, "one image loaded from the volume");
  Check(S.NamedByFilePath, "its file path names the volume's file");
  if (!CheckEq(L.StartStatus, EFI_SUCCESS, "the driver was started")) {
    return;
  }
  CheckEq(L.Driver.EntryStatus, EFI_SUCCESS, "its loaded-image record outlived the Dispatch");
  Report("dispatched image at 0x%llx, %llu bytes", static_cast<UINT64>(S.Base),
         static_cast<UINT64>(S.Size));

  const DispatchPass Again = DispatchWatched();
  CheckEq(Again.Status, EFI_NOT_FOUND, "a further Dispatch starts nothing");
  CheckEq(Again.ImagesLoaded, 0, "nothing more loaded from the volume");
  CheckEq(BoardServicesInstances(), 1, "one board services instance");
}

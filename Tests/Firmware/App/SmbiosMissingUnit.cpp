// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent

// The clean-up trigger installed while no SMBIOS editing protocol is there:
// the pass finds nothing to call and ends, and nothing says so. The editing
// protocol is taken out for it and put back, and a second trigger shows the
// pass is not lost for good. The "contract: smbios" lines are rows of the
// integrator's guide.

#include "BoardSetup.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/SmbiosEditTap.h"
#include "ResidentDriver.h"
#include "TriggerInstall.h"

#include <BoardFacts.h>

namespace {

void ReportTrigger(const char *When) {
  SmbiosEditResetActivity();
  EFI_HANDLE Trigger = nullptr;
  CheckEq(CleanupTriggerInstall(TestBootServices, &Trigger), EFI_SUCCESS,
          "clean-up trigger installed %s", When);
  const SmbiosEditLog &L = SmbiosEditActivity();
  Report("contract: smbios | the clean-up trigger installed %s | %llu reads, %llu deletes |", When,
         static_cast<UINT64>(L.Reads), static_cast<UINT64>(L.Deletes));
  (void)CleanupTriggerUninstall(TestBootServices, Trigger);
}

} // namespace

void UnitSmbiosMissing() {
  if (RequireDriver().Load.Driver.EntryStatus != EFI_SUCCESS) {
    Check(false, "driver resident");
    return;
  }
  EFI_HANDLE Handle = nullptr;
  UINTN Size = sizeof(Handle);
  VOID *Editor = nullptr;
  if (!CheckEq(TestBootServices->LocateHandle(ByProtocol, &Facts::Guid::SmbiosEdit, nullptr, &Size,
                                              &Handle),
               EFI_SUCCESS, "one SMBIOS editing protocol") ||
      !CheckEq(TestBootServices->HandleProtocol(Handle, &Facts::Guid::SmbiosEdit, &Editor),
               EFI_SUCCESS, "its interface")) {
    return;
  }
  BoardDefaultTokens(); // the variant flag set: the pass would read and delete
  (void)BoardFillSmbiosTable();
  CheckEq(TestBootServices->UninstallProtocolInterface(Handle, &Facts::Guid::SmbiosEdit, Editor),
          EFI_SUCCESS, "the SMBIOS editing protocol taken out");
  ReportTrigger("with no SMBIOS editing protocol (variant flag set)");
  EFI_HANDLE Back = nullptr;
  CheckEq(TestBootServices->InstallProtocolInterface(&Back, &Facts::Guid::SmbiosEdit,
                                                     EFI_NATIVE_INTERFACE, Editor),
          EFI_SUCCESS, "the SMBIOS editing protocol put back");
  ReportTrigger("again once the protocol is back");
  (void)BoardFillSmbiosTable();
}

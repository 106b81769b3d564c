// SMBIOS clean-up when the trigger protocol is installed.

#include "BoardSetup.h"
#include "BootHooks.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/CleanupTrigger.h"
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/SmbiosStore.h"
#include "ResidentDriver.h"

#include <BoardFacts.h>

namespace {

// As many frees of the copies handed out from From on as copies: the pool
// may hand the same address out again once a copy has been freed.
bool CopiesFreedOnce(UINTN From) {
  const SmbiosStoreLog &L = SmbiosStoreActivity();
  const BootHookLog &H = HookLog();
  UINTN Frees = 0;
  for (UINTN F = 0; F < H.FreedCount && F < WatchedFreeCapacity; F++) {
    bool Copy = false;
    for (UINTN I = From; I < L.HandedOutCount; I++) {
      Copy = Copy || H.Freed[F] == L.HandedOut[I];
    }
    Frees += Copy ? 1 : 0;
  }
  return L.HandedOutCount > From && Frees == L.HandedOutCount - From;
}

EFI_HANDLE Triggers[3];
UINTN TriggerCount;

void InstallTrigger() {
  EFI_HANDLE &H = Triggers[TriggerCount++];
  CheckEq(CleanupTriggerInstall(TestBootServices, &H), EFI_SUCCESS, "clean-up trigger installed");
}

} // namespace

void UnitSmbiosCleanup() {
  if (RequireDriver().Load.Driver.EntryStatus != EFI_SUCCESS) {
    Check(false, "driver resident");
    return;
  }
  BoardFillSmbiosStore();
  TriggerCount = 0;

  ConfigTokenSet(Facts::Token::BoardVariantFlag, 1, 0);
  InstallTrigger();
  const SmbiosStoreLog &L = SmbiosStoreActivity();
  Check(L.Reads == 0 && L.Deletes == 0, "variant clear: the SMBIOS protocol is never called");

  ConfigTokenSet(Facts::Token::BoardVariantFlag, 1, 1);
  HookLogReset();
  HooksInstall();
  InstallTrigger();
  CheckEq(L.DeletedCount, 2, "variant set: two structures deleted");
  Check(L.Deleted[0] == SmbiosSlot1Handle && L.Deleted[1] == SmbiosAdditionalHandle,
        "first System Slots (0x%04x), then Additional Information (0x%04x)", L.Deleted[0],
        L.Deleted[1]);
  Check(CopiesFreedOnce(0), "both structure copies freed once");
  Check(SmbiosStoreHas(SmbiosSlot2Handle) && SmbiosStoreHas(SmbiosSystemHandle) &&
            SmbiosStoreHas(SmbiosOnboardHandle),
        "the second slot and the other types stay");
  for (UINTN I = 0; I < L.DeletedCount; I++) {
    Report("SMBIOS record removed: type %u, handle 0x%04x", L.Deleted[I] >> 8, L.Deleted[I]);
  }

  // A second pass reads instance 1 afresh: the other slot goes, type 40 has none left.
  const UINTN Copies = L.HandedOutCount;
  HookLogReset();
  InstallTrigger();
  HooksRemove();
  Check(L.Reads == 4 && L.DeletedCount == 3 && L.Deleted[2] == SmbiosSlot2Handle,
        "second installation: second slot deleted, failed type 40 read deletes nothing");
  Check(L.HandedOutCount == Copies + 1 && CopiesFreedOnce(Copies), "its one copy freed once");

  for (UINTN I = 0; I < TriggerCount; I++) {
    (void)CleanupTriggerUninstall(TestBootServices, Triggers[I]);
  }
  BoardDefaultTokens();
}

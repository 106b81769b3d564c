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
#include <SmbiosOracle.h>

namespace {

// Every call the store answers, in order.
constexpr UINTN SeenCapacity = 8;
SmbiosStoreCall Seen[SeenCapacity];
UINTN SeenCount;

void Observe(const SmbiosStoreCall &Call) {
  if (SeenCount < SeenCapacity) {
    Seen[SeenCount] = Call;
  }
  SeenCount++;
}

// The store's calls from From on are one pass as the oracle gives it for
// Variant and what the store answered the reads; Answers gets those answers.
Oracle::CleanupPass CheckPass(UINTN From, UINT8 Variant, Oracle::StructureAnswer (&Answers)[2],
                              const char *What) {
  Oracle::StructureRead Reads[2] = {};
  UINT16 Deletes[2] = {};
  UINTN ReadCount = 0, DeleteCount = 0;
  Answers[0] = Answers[1] = {};
  for (UINTN I = From; I < SeenCount && I < SeenCapacity; I++) {
    const SmbiosStoreCall &C = Seen[I];
    if (C.Delete && DeleteCount < 2) {
      Deletes[DeleteCount] = C.Handle;
    } else if (!C.Delete && ReadCount < 2) {
      Reads[ReadCount] = {C.Type, C.Instance};
      Answers[ReadCount] = {C.Status, !EFI_ERROR(C.Status), C.Handle};
    }
    (C.Delete ? DeleteCount : ReadCount)++;
  }
  const Oracle::CleanupPass Want = Oracle::ExpectedCleanupPass(EFI_SUCCESS, Variant, Answers);
  bool Ok =
      SeenCount <= SeenCapacity && ReadCount == Want.ReadCount && DeleteCount == Want.DeleteCount;
  for (UINTN I = 0; Ok && I < ReadCount; I++) {
    Ok = Reads[I].Type == Want.Reads[I].Type && Reads[I].Instance == Want.Reads[I].Instance;
  }
  for (UINTN I = 0; Ok && I < DeleteCount; I++) {
    Ok = Deletes[I] == Want.Deletes[I];
  }
  Check(Ok, "%s: %llu reads and %llu deletes, as the oracle gives them for the store's answers",
        What, static_cast<UINT64>(ReadCount), static_cast<UINT64>(DeleteCount));
  return Want;
}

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
  SeenCount = 0;
  SmbiosStoreObserve(Observe);
  Oracle::StructureAnswer Answers[2];

  ConfigTokenSet(Facts::Token::BoardVariantFlag, 1, 0);
  InstallTrigger();
  CheckPass(0, 0, Answers, "variant clear");
  const SmbiosStoreLog &L = SmbiosStoreActivity();
  Check(L.Reads == 0 && L.Deletes == 0, "variant clear: the SMBIOS protocol is never called");

  ConfigTokenSet(Facts::Token::BoardVariantFlag, 1, 1);
  HookLogReset();
  HooksInstall();
  UINTN From = SeenCount;
  InstallTrigger();
  const Oracle::CleanupPass First = CheckPass(From, 1, Answers, "variant set");
  CheckEq(L.DeletedCount, 2, "variant set: two structures deleted");
  Check(Answers[0].Handle == SmbiosSlot1Handle && Answers[1].Handle == SmbiosAdditionalHandle,
        "the store answers first System Slots (0x%04x), then Additional Information (0x%04x)",
        Answers[0].Handle, Answers[1].Handle);
  Check(First.FreeCount == L.HandedOutCount && CopiesFreedOnce(0),
        "both structure copies freed once");
  Check(SmbiosStoreHas(SmbiosSlot2Handle) && SmbiosStoreHas(SmbiosSystemHandle) &&
            SmbiosStoreHas(SmbiosOnboardHandle),
        "the second slot and the other types stay");
  for (UINTN I = 0; I < L.DeletedCount; I++) {
    Report("SMBIOS record removed: type %u, handle 0x%04x", L.Deleted[I] >> 8, L.Deleted[I]);
  }

  // A second pass reads instance 1 afresh: the other slot goes, type 40 has none left.
  const UINTN Copies = L.HandedOutCount;
  HookLogReset();
  From = SeenCount;
  InstallTrigger();
  HooksRemove();
  const Oracle::CleanupPass Second = CheckPass(From, 1, Answers, "second installation");
  Check(L.Reads == 4 && L.DeletedCount == 3 && L.Deleted[2] == SmbiosSlot2Handle &&
            EFI_ERROR(Answers[1].Status),
        "second installation: second slot deleted, failed type 40 read deletes nothing");
  Check(L.HandedOutCount == Copies + Second.FreeCount && CopiesFreedOnce(Copies),
        "its one copy freed once");
  SmbiosStoreObserve(nullptr);

  for (UINTN I = 0; I < TriggerCount; I++) {
    (void)CleanupTriggerUninstall(TestBootServices, Triggers[I]);
  }
  BoardDefaultTokens();
}

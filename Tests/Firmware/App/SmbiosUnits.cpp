// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// SMBIOS clean-up when the trigger protocol is installed.

#include "BoardSetup.h"
#include "BootHooks.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/FirmwareSmbiosTable.h"
#include "Kit/SmbiosEditTap.h"
#include "ResidentDriver.h"
#include "TriggerInstall.h"

#include <BoardFacts.h>
#include <SmbiosOracle.h>

namespace {

// Every call the editing protocol answers, in order.
constexpr UINTN SeenCapacity = 8;
SmbiosEditCall Seen[SeenCapacity];
UINTN SeenCount;

void Observe(const SmbiosEditCall &Call) {
  if (SeenCount < SeenCapacity) {
    Seen[SeenCount] = Call;
  }
  SeenCount++;
}

// The calls from From on are one pass as the oracle gives it for Variant and
// what the editing protocol answered the reads; Answers gets those answers.
Oracle::CleanupPass CheckPass(UINTN From, UINT8 Variant, Oracle::StructureAnswer (&Answers)[2],
                              const char *What) {
  Oracle::StructureRead Reads[2] = {};
  UINT16 Deletes[2] = {};
  UINTN ReadCount = 0, DeleteCount = 0;
  Answers[0] = Answers[1] = {};
  for (UINTN I = From; I < SeenCount && I < SeenCapacity; I++) {
    const SmbiosEditCall &C = Seen[I];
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
  Check(Ok, "%s: %llu reads and %llu deletes, as the oracle gives them for the answers", What,
        static_cast<UINT64>(ReadCount), static_cast<UINT64>(DeleteCount));
  return Want;
}

// As many frees of the copies handed out from From on as copies: the pool
// may hand the same address out again once a copy has been freed.
bool CopiesFreedOnce(UINTN From) {
  const SmbiosEditLog &L = SmbiosEditActivity();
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

// The firmware's table, every type.
struct TableHandles {
  UINT16 Handles[32];
  UINTN Count;
};
TableHandles ReadTable() {
  TableHandles T = {};
  T.Count = SmbiosTableHandles(nullptr, T.Handles, sizeof(T.Handles) / sizeof(T.Handles[0]));
  return T;
}

// After is Before without the Gone handles, in the same order.
bool LostExactly(const TableHandles &Before, const TableHandles &After, const UINT16 *Gone,
                 UINTN GoneCount) {
  // A count above the 32 stored handles cannot be compared and fails. Otherwise the sizes must add
  // up, as in 8 left + 2 gone = 10 before.
  if (Before.Count > sizeof(Before.Handles) / sizeof(Before.Handles[0]) ||
      After.Count + GoneCount != Before.Count) {
    return false;
  }
  UINTN A = 0;
  for (UINTN B = 0; B < Before.Count; B++) {
    bool Removed = false;
    for (UINTN G = 0; G < GoneCount; G++) {
      Removed = Removed || Before.Handles[B] == Gone[G];
    }
    // A moves on only for a surviving handle. With Before 1, 2, 3 and Gone 2, After must be 1, 3:
    // 1 matches, 2 is skipped, 3 matches, and A ends at 2.
    if (!Removed && (A == After.Count || After.Handles[A++] != Before.Handles[B])) {
      return false;
    }
  }
  return A == After.Count;
}

// One slot for each InstallTrigger call in UnitSmbiosCleanup; a further call there needs a larger
// array.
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
  const BoardSmbiosHandles &Mine = BoardFillSmbiosTable();
  TriggerCount = 0;
  SeenCount = 0;
  SmbiosEditObserve(Observe);
  Oracle::StructureAnswer Answers[2];

  ConfigTokenSet(Facts::Token::BoardVariantFlag, 1, 0);
  TableHandles Before = ReadTable();
  InstallTrigger();
  CheckPass(0, 0, Answers, "variant clear");
  const SmbiosEditLog &L = SmbiosEditActivity();
  Check(L.Reads == 0 && L.Deletes == 0, "variant clear: the SMBIOS protocol is never called");
  Check(LostExactly(Before, ReadTable(), nullptr, 0),
        "variant clear: the firmware's table keeps all %llu structures",
        static_cast<UINT64>(Before.Count));

  ConfigTokenSet(Facts::Token::BoardVariantFlag, 1, 1);
  HookLogReset();
  HooksInstall();
  UINTN From = SeenCount;
  InstallTrigger();
  const Oracle::CleanupPass First = CheckPass(From, 1, Answers, "variant set");
  CheckEq(L.DeletedCount, 2, "variant set: two structures deleted");
  Check(Answers[0].Handle == Mine.Slot1 && Answers[1].Handle == Mine.Additional,
        "the table answers first System Slots (0x%04x), then Additional Information (0x%04x)",
        Answers[0].Handle, Answers[1].Handle);
  Check(First.FreeCount == L.HandedOutCount && CopiesFreedOnce(0),
        "both structure copies freed once");
  const UINT16 FirstGone[] = {Mine.Slot1, Mine.Additional};
  Check(LostExactly(Before, ReadTable(), FirstGone, 2),
        "the firmware's table lost those two only: the second slot and every other structure stay");
  for (UINTN I = 0; I < L.DeletedCount && I < First.ReadCount; I++) {
    Report("SMBIOS record removed: type %u, handle 0x%04x", First.Reads[I].Type, L.Deleted[I]);
  }

  // A second pass reads instance 1 afresh: the other slot goes, type 40 has none left.
  const UINTN Copies = L.HandedOutCount;
  HookLogReset();
  From = SeenCount;
  InstallTrigger();
  HooksRemove();
  const Oracle::CleanupPass Second = CheckPass(From, 1, Answers, "second installation");
  Check(L.Reads == 4 && L.DeletedCount == 3 && L.Deleted[2] == Mine.Slot2 &&
            EFI_ERROR(Answers[1].Status),
        "second installation: second slot deleted, failed type 40 read deletes nothing");
  Check(L.HandedOutCount == Copies + Second.FreeCount && CopiesFreedOnce(Copies),
        "its one copy freed once");
  const UINT16 AllGone[] = {Mine.Slot1, Mine.Additional, Mine.Slot2};
  Check(LostExactly(Before, ReadTable(), AllGone, 3),
        "the firmware's table lost the second slot too, and nothing else");
  SmbiosEditObserve(nullptr);

  for (UINTN I = 0; I < TriggerCount; I++) {
    (void)CleanupTriggerUninstall(TestBootServices, Triggers[I]);
  }
  BoardDefaultTokens();
}

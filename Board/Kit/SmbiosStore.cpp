/*
 * Keeps structures back to back in a fixed byte arena, with an entry for each giving its offset,
 * length and whether it is still live. Reads and deletes scan the entries in the order they were
 * added. A delete only clears the live flag, so arena space and entry slots come back through
 * SmbiosStoreClear alone. Adding needs no boot services, but a read does, so SmbiosStoreInstall
 * must come before the first read.
 */
#include "SmbiosStore.h"

#include <BoardFacts.h>

namespace {

struct Entry {
  UINTN Offset;
  UINTN Length;
  bool Live;
};

constexpr UINTN ArenaSize = 1024;
constexpr UINTN EntryCapacity = 16;
UINT8 Arena[ArenaSize];
UINTN ArenaUsed;
Entry Entries[EntryCapacity];
UINTN EntryCount;

EFI_BOOT_SERVICES *Bs;
SmbiosStoreLog Log;
SmbiosStoreObserver Observer;

// The handle is little-endian in bytes 2 and 3 of the header: 0x34, 0x12 gives 0x1234.
UINT16 HandleOf(const Entry &E) {
  return static_cast<UINT16>(Arena[E.Offset + 2] | (Arena[E.Offset + 3] << 8));
}

EFI_STATUS ReadCopy(UINT8 Type, UINT8 Instance, VOID **Buffer, UINTN *Size, UINT16 *Found) {
  Log.Reads++;
  UINT8 Seen = 0;
  for (UINTN I = 0; I < EntryCount; I++) {
    const Entry &E = Entries[I];
    // The order of the tests matters: Seen advances only for live entries of the wanted type.
    // Instances count from 1, so 0 finds nothing, and once the first of two is deleted the second
    // answers as instance 1.
    if (!E.Live || Arena[E.Offset] != Type || ++Seen != Instance) {
      continue;
    }
    VOID *Copy = nullptr;
    const EFI_STATUS Status = Bs->AllocatePool(EfiBootServicesData, E.Length, &Copy);
    if (EFI_ERROR(Status)) {
      return Status;
    }
    Bs->CopyMem(Copy, &Arena[E.Offset], E.Length);
    *Buffer = Copy;
    *Size = E.Length;
    *Found = HandleOf(E);
    // Past the log's capacity the copy is still handed out, just not recorded.
    if (Log.HandedOutCount < SmbiosLogCapacity) {
      Log.HandedOut[Log.HandedOutCount++] = Copy;
    }
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS Delete(UINT16 StructureHandle) {
  Log.Deletes++;
  for (UINTN I = 0; I < EntryCount; I++) {
    // Handles are not checked for duplicates when added; the first live match is the one deleted,
    // and a later call would reach the next.
    if (Entries[I].Live && HandleOf(Entries[I]) == StructureHandle) {
      Entries[I].Live = false;
      if (Log.DeletedCount < SmbiosLogCapacity) {
        Log.Deleted[Log.DeletedCount++] = StructureHandle;
      }
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

void Tell(const SmbiosStoreCall &Call) {
  if (Observer != nullptr) {
    Observer(Call);
  }
}

EFI_STATUS EFIAPI ReadStructureByType(UINT8 Type, UINT8 Instance, VOID **Buffer, UINTN *Size) {
  UINT16 Found = 0;
  const EFI_STATUS Status = ReadCopy(Type, Instance, Buffer, Size, &Found);
  Tell({false, Type, Instance, Found, Status});
  return Status;
}

EFI_STATUS EFIAPI DeleteStructure(UINT16 StructureHandle) {
  const EFI_STATUS Status = Delete(StructureHandle);
  Tell({true, 0, 0, StructureHandle, Status});
  return Status;
}

SmbiosEditProtocol Protocol = {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                               DeleteStructure,
                               nullptr,
                               ReadStructureByType};

} // namespace

EFI_STATUS SmbiosStoreInstall(EFI_BOOT_SERVICES *BootServices) {
  Bs = BootServices;
  EFI_HANDLE Handle = nullptr;
  return Bs->InstallProtocolInterface(&Handle, &Facts::Guid::SmbiosEdit, EFI_NATIVE_INTERFACE,
                                      &Protocol);
}

bool SmbiosStoreAdd(const UINT8 *Structure, UINTN Length) {
  // The minimum length keeps the type and handle reads inside the structure. Deleted entries still
  // count against both limits. With 1000 bytes used, 24 more fit exactly and 25 are refused.
  if (Length < sizeof(SmbiosStructureHeader) || EntryCount == EntryCapacity ||
      ArenaUsed + Length > ArenaSize) {
    return false;
  }
  for (UINTN I = 0; I < Length; I++) {
    Arena[ArenaUsed + I] = Structure[I];
  }
  Entries[EntryCount++] = {ArenaUsed, Length, true};
  ArenaUsed += Length;
  return true;
}

// Resetting the two counters is enough, since later adds overwrite the old bytes and entries. The
// log and the observer are left alone.
void SmbiosStoreClear() {
  EntryCount = 0;
  ArenaUsed = 0;
}

bool SmbiosStoreHas(UINT16 StructureHandle) {
  for (UINTN I = 0; I < EntryCount; I++) {
    if (Entries[I].Live && HandleOf(Entries[I]) == StructureHandle) {
      return true;
    }
  }
  return false;
}

const SmbiosStoreLog &SmbiosStoreActivity() { return Log; }

void SmbiosStoreResetActivity() { Log = {}; }

void SmbiosStoreObserve(SmbiosStoreObserver NewObserver) { Observer = NewObserver; }

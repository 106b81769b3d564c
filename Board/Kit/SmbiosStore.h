// A small SMBIOS store behind the SMBIOS editing protocol: structures are kept
// as raw bytes (formatted area and string set), read back as pool copies that
// the caller frees, and deleted by handle.
#pragma once
#include <Protocol/SmbiosEdit.h>
#include <Uefi/UefiTables.h>

EFI_STATUS SmbiosStoreInstall(EFI_BOOT_SERVICES *BootServices);

// Adds one structure of Length bytes (header, formatted area, strings and the
// closing double zero). Returns false when it does not fit.
bool SmbiosStoreAdd(const UINT8 *Structure, UINTN Length);
void SmbiosStoreClear();
bool SmbiosStoreHas(UINT16 Handle);

inline constexpr UINTN SmbiosLogCapacity = 8;
struct SmbiosStoreLog {
  UINTN Reads;                       // ReadStructureByType calls
  UINTN Deletes;                     // DeleteStructure calls
  UINT16 Deleted[SmbiosLogCapacity]; // handles actually removed, in order
  UINTN DeletedCount;
  VOID *HandedOut[SmbiosLogCapacity]; // pool copies given to callers, in order
  UINTN HandedOutCount;
};
const SmbiosStoreLog &SmbiosStoreActivity();
void SmbiosStoreResetActivity();

// Told of each call as it returns. Null: nobody.
struct SmbiosStoreCall {
  bool Delete;       // DeleteStructure; otherwise ReadStructureByType
  UINT8 Type;        // reads: the type asked for
  UINT8 Instance;    // reads: the instance asked for
  UINT16 Handle;     // deletes: the handle named; reads: the structure's, when found
  EFI_STATUS Status; // what the caller got
};
using SmbiosStoreObserver = void (*)(const SmbiosStoreCall &Call);
void SmbiosStoreObserve(SmbiosStoreObserver Observer);

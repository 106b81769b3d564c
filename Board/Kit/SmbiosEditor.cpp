// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "SmbiosEditor.h"

#include "FirmwareSmbiosTable.h"

#include <BoardFacts.h>

namespace {

EFI_BOOT_SERVICES *Bs;
SmbiosEditorLog Log;
SmbiosEditorObserver Observer;

// The outputs are written only once the copy is complete, so a failed lookup or allocation leaves
// the caller's *Buffer and *Size untouched.
EFI_STATUS ReadCopy(UINT8 Type, UINT8 Instance, VOID **Buffer, UINTN *Size, UINT16 *Found) {
  Log.Reads++;
  UINTN Length = 0;
  const EFI_SMBIOS_TABLE_HEADER *Record = SmbiosTableFind(Type, Instance, &Length);
  if (Record == nullptr) {
    return EFI_NOT_FOUND;
  }
  // The caller owns and frees what it gets; the firmware's own copy stays its own.
  VOID *Copy = nullptr;
  const EFI_STATUS Status = Bs->AllocatePool(EfiBootServicesData, Length, &Copy);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  Bs->CopyMem(Copy, Record, Length);
  *Buffer = Copy;
  *Size = Length;
  *Found = Record->Handle;
  // A full log does not fail the read. The logged pointers serve for comparison only, as the
  // caller may have freed the memory since.
  if (Log.HandedOutCount < SmbiosLogCapacity) {
    Log.HandedOut[Log.HandedOutCount++] = Copy;
  }
  return EFI_SUCCESS;
}

EFI_STATUS Delete(UINT16 StructureHandle) {
  Log.Deletes++;
  const EFI_STATUS Status = SmbiosTableRemove(StructureHandle);
  // Deletes counts attempts, while this list takes successful removals only.
  if (!EFI_ERROR(Status) && Log.DeletedCount < SmbiosLogCapacity) {
    Log.Deleted[Log.DeletedCount++] = StructureHandle;
  }
  return Status;
}

void Tell(const SmbiosEditorCall &Call) {
  if (Observer != nullptr) {
    Observer(Call);
  }
}

EFI_STATUS EFIAPI ReadStructureByType(UINT8 Type, UINT8 Instance, VOID **Buffer, UINTN *Size) {
  // Stays 0 when the read fails, and the observer then sees handle 0 beside the error status.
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

BOARD_SMBIOS_EDIT_PROTOCOL Protocol = {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                                       DeleteStructure,
                                       nullptr,
                                       ReadStructureByType};

} // namespace

EFI_STATUS SmbiosEditorInstall(EFI_BOOT_SERVICES *BootServices) {
  if (SmbiosTableProtocol() == nullptr) {
    return EFI_NOT_FOUND; // no firmware table to edit
  }
  Bs = BootServices;
  EFI_HANDLE Handle = nullptr;
  return Bs->InstallProtocolInterface(&Handle, &Facts::Guid::SmbiosEdit, EFI_NATIVE_INTERFACE,
                                      &Protocol);
}

const SmbiosEditorLog &SmbiosEditorActivity() { return Log; }

void SmbiosEditorResetActivity() { Log = {}; }

void SmbiosEditorObserve(SmbiosEditorObserver NewObserver) { Observer = NewObserver; }

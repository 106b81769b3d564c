// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "SmbiosEditTap.h"

#include <BoardFacts.h>

namespace {

BOARD_SMBIOS_EDIT_PROTOCOL *Tapped; // the platform's own interface, which does the work
SmbiosEditLog Log;
SmbiosEditObserver Observer;

void Tell(const SmbiosEditCall &Call) {
  if (Observer != nullptr) {
    Observer(Call);
  }
}

EFI_STATUS EFIAPI ReadStructureByType(UINT8 Type, UINT8 Instance, VOID **Buffer, UINTN *Size) {
  Log.Reads++;
  const EFI_STATUS Status = Tapped->ReadStructureByType(Type, Instance, Buffer, Size);
  UINT16 Found = 0;
  if (!EFI_ERROR(Status)) {
    const auto *Header = static_cast<const UINT8 *>(*Buffer);
    Found = static_cast<UINT16>(Header[Facts::Smbios::HandleOffset] |
                                Header[Facts::Smbios::HandleOffset + 1] << 8);
    if (Log.HandedOutCount < SmbiosLogCapacity) {
      Log.HandedOut[Log.HandedOutCount++] = *Buffer;
    }
  }
  Tell({false, Type, Instance, Found, Status});
  return Status;
}

EFI_STATUS EFIAPI DeleteStructure(UINT16 StructureHandle) {
  Log.Deletes++;
  const EFI_STATUS Status = Tapped->DeleteStructure(StructureHandle);
  if (!EFI_ERROR(Status) && Log.DeletedCount < SmbiosLogCapacity) {
    Log.Deleted[Log.DeletedCount++] = StructureHandle;
  }
  Tell({true, 0, 0, StructureHandle, Status});
  return Status;
}

BOARD_SMBIOS_EDIT_PROTOCOL Tap = {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                                  DeleteStructure,
                                  nullptr,
                                  ReadStructureByType};

} // namespace

EFI_STATUS SmbiosEditTapInstall(EFI_BOOT_SERVICES *Bs) {
  if (Tapped != nullptr) {
    return EFI_ALREADY_STARTED;
  }
  EFI_HANDLE *Handles = nullptr;
  UINTN Count = 0;
  EFI_STATUS Status =
      Bs->LocateHandleBuffer(ByProtocol, &Facts::Guid::SmbiosEdit, nullptr, &Count, &Handles);
  if (EFI_ERROR(Status) || Count == 0) {
    return EFI_NOT_FOUND;
  }
  // The first handle is the instance the driver's look-up finds.
  const EFI_HANDLE Handle = Handles[0];
  (void)Bs->FreePool(Handles);
  VOID *Original = nullptr;
  Status = Bs->HandleProtocol(Handle, &Facts::Guid::SmbiosEdit, &Original);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  Tapped = static_cast<BOARD_SMBIOS_EDIT_PROTOCOL *>(Original);
  Status = Bs->ReinstallProtocolInterface(Handle, &Facts::Guid::SmbiosEdit, Original, &Tap);
  if (EFI_ERROR(Status)) {
    Tapped = nullptr;
  }
  return Status;
}

const SmbiosEditLog &SmbiosEditActivity() { return Log; }

void SmbiosEditResetActivity() { Log = {}; }

void SmbiosEditObserve(SmbiosEditObserver NewObserver) { Observer = NewObserver; }

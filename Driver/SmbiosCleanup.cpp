// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Removes the first System Slots and Additional Information records on boards
// of the flagged variant, once the platform says SMBIOS may be trimmed.
#include "BoardServicesDxe.h"

#include <BoardTokens.h>
#include <IndustryStandard/Smbios.h>
#include <Library/FirmwareAccess.h>
#include <PackageProtocols.h>

namespace {

VOID RemoveFirstInstance(BOARD_SMBIOS_EDIT_PROTOCOL *Smbios, UINT8 Type) {
  VOID *Buffer = nullptr;
  UINTN Size; // never read
  if (EFI_ERROR(Smbios->ReadStructureByType(Type, 1, &Buffer, &Size)) || Buffer == nullptr) {
    return; // nothing handed over: nothing to delete or free
  }
  const auto *Header = static_cast<const UINT8 *>(Buffer);
  const UINT16 Handle = static_cast<UINT16>(Header[2] | (Header[3] << 8));
  (void)Smbios->DeleteStructure(Handle); // the copy is freed whatever the outcome
  (void)DriverBootServices->FreePool(Buffer);
}

} // namespace

VOID EFIAPI OnCleanupTrigger(EFI_EVENT Event, VOID *Context) {
  (void)Event;
  (void)Context;
  BOARD_SMBIOS_EDIT_PROTOCOL *Smbios = nullptr;
  if (EFI_ERROR(DriverBootServices->LocateProtocol(&SmbiosEditProtocolGuid, nullptr,
                                                   reinterpret_cast<VOID **>(&Smbios)))) {
    return;
  }
  if (GetPcdInterface()->Get8(PcdBoardVariantFlag) == 0) {
    return;
  }
  RemoveFirstInstance(Smbios, SMBIOS_TYPE_SYSTEM_SLOTS);
  RemoveFirstInstance(Smbios, SMBIOS_TYPE_ADDITIONAL_INFORMATION);
}

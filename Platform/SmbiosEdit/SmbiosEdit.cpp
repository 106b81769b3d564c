// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "SmbiosEdit.h"

namespace {

EFI_BOOT_SERVICES *Bs;
EFI_SMBIOS_PROTOCOL *Smbios;

// Installed as the interface: the caller reaches members by position only.
// Read-only, so it shares the code's page and the image needs no data bytes.
const BOARD_SMBIOS_EDIT_PROTOCOL Table = {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                                          SmbiosEditDeleteStructure,
                                          nullptr,
                                          SmbiosEditReadStructureByType};

// The formatted area, the strings and the double zero that ends them. A
// structure without strings still ends in two zeros.
UINTN StructureSize(const EFI_SMBIOS_TABLE_HEADER *Header) {
  const auto *Bytes = reinterpret_cast<const UINT8 *>(Header);
  UINTN End = Header->Length;
  while (Bytes[End] != 0 || Bytes[End + 1] != 0) {
    End++;
  }
  return End + 2;
}

// The Instance-th structure of Type in GetNext's order, or null.
EFI_SMBIOS_TABLE_HEADER *Find(UINT8 Type, UINT8 Instance) {
  EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
  EFI_SMBIOS_TYPE Wanted = Type;
  EFI_SMBIOS_TABLE_HEADER *Record = nullptr;
  UINT8 Seen = 0;
  while (!EFI_ERROR(Smbios->GetNext(Smbios, &Handle, &Wanted, &Record, nullptr))) {
    if (++Seen == Instance) {
      return Record;
    }
  }
  return nullptr;
}

bool InTable(UINT16 Wanted) {
  EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
  EFI_SMBIOS_TABLE_HEADER *Record = nullptr;
  while (!EFI_ERROR(Smbios->GetNext(Smbios, &Handle, nullptr, &Record, nullptr))) {
    if (Record->Handle == Wanted) {
      return true;
    }
  }
  return false;
}

} // namespace

EFI_STATUS EFIAPI SmbiosEditReadStructureByType(UINT8 Type, UINT8 Instance, VOID **Buffer,
                                                UINTN *Size) {
  if (Buffer == nullptr || Size == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const EFI_SMBIOS_TABLE_HEADER *Record = Instance == 0 ? nullptr : Find(Type, Instance);
  if (Record == nullptr) {
    return EFI_NOT_FOUND;
  }
  const UINTN Length = StructureSize(Record);
  VOID *Copy = nullptr;
  if (EFI_ERROR(Bs->AllocatePool(EfiBootServicesData, Length, &Copy)) || Copy == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  // The caller owns the copy; the firmware's own stays untouched by it.
  const auto *From = reinterpret_cast<const UINT8 *>(Record);
  auto *To = static_cast<UINT8 *>(Copy);
  for (UINTN I = 0; I < Length; I++) {
    To[I] = From[I];
  }
  *Buffer = Copy;
  *Size = Length;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SmbiosEditDeleteStructure(UINT16 StructureHandle) {
  // Producers answer a handle they do not hold each in their own way; ours is
  // one answer whatever sits below.
  if (!InTable(StructureHandle)) {
    return EFI_NOT_FOUND;
  }
  return Smbios->Remove(Smbios, StructureHandle);
}

EFI_STATUS SmbiosEditInstall(EFI_BOOT_SERVICES *BootServices, EFI_SMBIOS_PROTOCOL *Firmware,
                             EFI_HANDLE *Handle) {
  Bs = BootServices;
  Smbios = Firmware;
  *Handle = nullptr;
  return Bs->InstallProtocolInterface(Handle, &SmbiosEditProtocolGuid, EFI_NATIVE_INTERFACE,
                                      const_cast<BOARD_SMBIOS_EDIT_PROTOCOL *>(&Table));
}

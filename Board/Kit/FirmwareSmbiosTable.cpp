// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "FirmwareSmbiosTable.h"

namespace {

EFI_SMBIOS_PROTOCOL *Smbios;

// Every structure we add is one of a few short records.
constexpr UINTN AddCapacity = 256;

UINTN SizeOf(const EFI_SMBIOS_TABLE_HEADER *Header) {
  const auto *Bytes = reinterpret_cast<const UINT8 *>(Header);
  UINTN End = Header->Length;
  while (Bytes[End] != 0 || Bytes[End + 1] != 0) {
    End++;
  }
  return End + 2;
}

// Walks the table from the structure after *Handle (SMBIOS_HANDLE_PI_RESERVED:
// from the first); null after the last.
EFI_SMBIOS_TABLE_HEADER *Next(EFI_SMBIOS_HANDLE *Handle, const UINT8 *Type) {
  EFI_SMBIOS_TYPE Wanted = Type != nullptr ? *Type : 0;
  EFI_SMBIOS_TABLE_HEADER *Record = nullptr;
  if (EFI_ERROR(
          Smbios->GetNext(Smbios, Handle, Type != nullptr ? &Wanted : nullptr, &Record, nullptr))) {
    return nullptr;
  }
  return Record;
}

} // namespace

EFI_STATUS SmbiosTableLocate(EFI_BOOT_SERVICES *BootServices) {
  return BootServices->LocateProtocol(&SmbiosProtocolGuid, nullptr,
                                      reinterpret_cast<VOID **>(&Smbios));
}

EFI_SMBIOS_PROTOCOL *SmbiosTableProtocol() { return Smbios; }

EFI_STATUS SmbiosTableAdd(const UINT8 *Structure, UINT16 *Handle) {
  // Handed over writable: the firmware may set the handle in what it is given.
  UINT8 Copy[AddCapacity];
  const UINTN Size = SizeOf(reinterpret_cast<const EFI_SMBIOS_TABLE_HEADER *>(Structure));
  if (Size > sizeof(Copy)) {
    return EFI_BUFFER_TOO_SMALL;
  }
  for (UINTN I = 0; I < Size; I++) {
    Copy[I] = Structure[I];
  }
  auto *Record = reinterpret_cast<EFI_SMBIOS_TABLE_HEADER *>(Copy);
  *Handle = Record->Handle;
  return Smbios->Add(Smbios, nullptr, Handle, Record);
}

EFI_STATUS SmbiosTableRemove(UINT16 Handle) { return Smbios->Remove(Smbios, Handle); }

const EFI_SMBIOS_TABLE_HEADER *SmbiosTableFind(UINT8 Type, UINT8 Instance, UINTN *Size) {
  EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
  UINT8 Seen = 0;
  while (const EFI_SMBIOS_TABLE_HEADER *Record = Next(&Handle, &Type)) {
    if (++Seen == Instance) {
      *Size = SizeOf(Record);
      return Record;
    }
  }
  return nullptr;
}

bool SmbiosTableHas(UINT16 Wanted) {
  EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
  while (Next(&Handle, nullptr) != nullptr) {
    if (Handle == Wanted) {
      return true;
    }
  }
  return false;
}

UINTN SmbiosTableHandles(const UINT8 *Type, UINT16 *Handles, UINTN Capacity) {
  EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
  UINTN Count = 0;
  while (Next(&Handle, Type) != nullptr) {
    if (Count < Capacity) {
      Handles[Count] = Handle;
    }
    Count++;
  }
  return Count;
}

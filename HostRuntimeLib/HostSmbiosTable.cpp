// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "HostSmbiosTable.h"

#include "FaultHook.h"

#include <algorithm>
#include <cstring>

namespace Host {
namespace {

// A structure runs to the double zero after its formatted area.
size_t StructureSize(const UINT8 *Bytes) {
  size_t End = Bytes[1];
  while (Bytes[End] != 0 || Bytes[End + 1] != 0) {
    End++;
  }
  return End + 2;
}

} // namespace

HostSmbiosTable::HostSmbiosTable() {
  Table.Protocol.Add = Add;
  Table.Protocol.Remove = Remove;
  Table.Protocol.GetNext = GetNext;
  Table.Protocol.MajorVersion = 3;
  Table.Protocol.MinorVersion = 0;
  Table.Owner = this;
}

HostSmbiosTable *HostSmbiosTable::Of(const EFI_SMBIOS_PROTOCOL *This) {
  if (This == nullptr) {
    Fault("SMBIOS protocol called without This");
    return nullptr;
  }
  return reinterpret_cast<const Wrapped *>(This)->Owner;
}

UINT16 HostSmbiosTable::AddStructure(UINT8 Type, UINT16 Handle, UINT8 Length,
                                     const std::vector<const char *> &Strings) {
  std::vector<UINT8> Bytes(Length, 0);
  Bytes[0] = Type;
  Bytes[1] = Length;
  for (const char *S : Strings) {
    Bytes.insert(Bytes.end(), S, S + std::strlen(S) + 1);
  }
  Bytes.push_back(0);
  if (Strings.empty()) {
    Bytes.push_back(0);
  }
  EFI_SMBIOS_HANDLE Given = Handle;
  if (Add(Protocol(), nullptr, &Given, reinterpret_cast<EFI_SMBIOS_TABLE_HEADER *>(Bytes.data())) !=
      EFI_SUCCESS) {
    Fault("AddStructure: handle 0x%04x is taken", Handle);
  }
  return Given;
}

bool HostSmbiosTable::Has(UINT16 Handle) const { return Bytes(Handle) != nullptr; }

std::vector<UINT16> HostSmbiosTable::Handles(const UINT8 *Type) const {
  std::vector<UINT16> Found;
  for (const Structure &S : Structures) {
    if (Type == nullptr || S.Bytes[0] == *Type) {
      Found.push_back(S.Handle());
    }
  }
  return Found;
}

const std::vector<UINT8> *HostSmbiosTable::Bytes(UINT16 Handle) const {
  for (const Structure &S : Structures) {
    if (S.Handle() == Handle) {
      return &S.Bytes;
    }
  }
  return nullptr;
}

EFI_STATUS EFIAPI HostSmbiosTable::Add(const EFI_SMBIOS_PROTOCOL *This, EFI_HANDLE Producer,
                                       EFI_SMBIOS_HANDLE *Handle, EFI_SMBIOS_TABLE_HEADER *Record) {
  (void)Producer;
  HostSmbiosTable *T = Of(This);
  if (T == nullptr || Handle == nullptr || Record == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (*Handle == SMBIOS_HANDLE_PI_RESERVED) {
    // The firmware picks the lowest handle nobody has.
    EFI_SMBIOS_HANDLE Free = 0;
    while (T->Has(Free)) {
      Free++;
    }
    *Handle = Free;
  } else if (T->Has(*Handle)) {
    return EFI_ALREADY_STARTED;
  }
  const auto *From = reinterpret_cast<const UINT8 *>(Record);
  Structure S{std::vector<UINT8>(From, From + StructureSize(From))};
  S.Bytes[2] = static_cast<UINT8>(*Handle);
  S.Bytes[3] = static_cast<UINT8>(*Handle >> 8);
  T->Structures.push_back(std::move(S));
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI HostSmbiosTable::Remove(const EFI_SMBIOS_PROTOCOL *This,
                                          EFI_SMBIOS_HANDLE Handle) {
  HostSmbiosTable *T = Of(This);
  if (T == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  T->Removed.push_back(Handle);
  auto It = std::find_if(T->Structures.begin(), T->Structures.end(),
                         [Handle](const Structure &S) { return S.Handle() == Handle; });
  if (It == T->Structures.end()) {
    return EFI_INVALID_PARAMETER; // what the protocol answers for a handle it does not hold
  }
  T->Structures.erase(It);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI HostSmbiosTable::GetNext(const EFI_SMBIOS_PROTOCOL *This,
                                           EFI_SMBIOS_HANDLE *Handle, EFI_SMBIOS_TYPE *Type,
                                           EFI_SMBIOS_TABLE_HEADER **Record, EFI_HANDLE *Producer) {
  HostSmbiosTable *T = Of(This);
  if (T == nullptr || Handle == nullptr || Record == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  size_t From = 0;
  if (*Handle != SMBIOS_HANDLE_PI_RESERVED) {
    auto It = std::find_if(T->Structures.begin(), T->Structures.end(),
                           [&](const Structure &S) { return S.Handle() == *Handle; });
    if (It == T->Structures.end()) {
      return EFI_NOT_FOUND;
    }
    From = static_cast<size_t>(It - T->Structures.begin()) + 1;
  }
  for (size_t I = From; I < T->Structures.size(); I++) {
    Structure &S = T->Structures[I];
    if (Type == nullptr || S.Bytes[0] == *Type) {
      *Handle = S.Handle();
      *Record = reinterpret_cast<EFI_SMBIOS_TABLE_HEADER *>(S.Bytes.data());
      if (Producer != nullptr) {
        *Producer = nullptr;
      }
      return EFI_SUCCESS;
    }
  }
  *Handle = SMBIOS_HANDLE_PI_RESERVED;
  return EFI_NOT_FOUND;
}

} // namespace Host

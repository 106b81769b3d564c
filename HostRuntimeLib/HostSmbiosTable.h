// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A host EFI_SMBIOS_PROTOCOL: the firmware's SMBIOS table as the platform's
// SMBIOS modules reach it (Add, Remove, GetNext), structures kept whole
// (formatted area, strings, double zero) in the order they were added, as
// the firmware we run on walks them. UpdateString is left null: nothing here
// calls it, and a call would fail loudly.
// Its firmware twin: the firmware's own SMBIOS protocol, which the board adds
// its structures to (Board/Kit/FirmwareSmbiosTable).
#pragma once
#include <Pi/SmbiosProtocol.h>

#include <vector>

namespace Host {

class HostSmbiosTable {
public:
  HostSmbiosTable();
  HostSmbiosTable(const HostSmbiosTable &) = delete;
  HostSmbiosTable &operator=(const HostSmbiosTable &) = delete;

  EFI_SMBIOS_PROTOCOL *Protocol() { return &Table.Protocol; }

  // A structure of Type under Handle: a formatted area of Length bytes
  // (header included, the rest zero) and the given strings. Returns Handle.
  UINT16 AddStructure(UINT8 Type, UINT16 Handle, UINT8 Length = 8,
                      const std::vector<const char *> &Strings = {});
  bool Has(UINT16 Handle) const;
  // The handles of Type's structures (every type when Type is null), in
  // table order.
  std::vector<UINT16> Handles(const UINT8 *Type = nullptr) const;
  // The bytes of the structure with Handle, as GetNext hands them out.
  const std::vector<UINT8> *Bytes(UINT16 Handle) const;

  std::vector<UINT16> Removed; // every Remove call's handle, in order

private:
  struct Structure {
    std::vector<UINT8> Bytes;
    UINT16 Handle() const { return static_cast<UINT16>(Bytes[2] | Bytes[3] << 8); }
  };
  // The protocol first, so This leads back to the table.
  struct Wrapped {
    EFI_SMBIOS_PROTOCOL Protocol;
    HostSmbiosTable *Owner;
  };

  static HostSmbiosTable *Of(const EFI_SMBIOS_PROTOCOL *This);
  static EFI_STATUS EFIAPI Add(const EFI_SMBIOS_PROTOCOL *This, EFI_HANDLE Producer,
                               EFI_SMBIOS_HANDLE *Handle, EFI_SMBIOS_TABLE_HEADER *Record);
  static EFI_STATUS EFIAPI Remove(const EFI_SMBIOS_PROTOCOL *This, EFI_SMBIOS_HANDLE Handle);
  static EFI_STATUS EFIAPI GetNext(const EFI_SMBIOS_PROTOCOL *This, EFI_SMBIOS_HANDLE *Handle,
                                   EFI_SMBIOS_TYPE *Type, EFI_SMBIOS_TABLE_HEADER **Record,
                                   EFI_HANDLE *Producer);

  std::vector<Structure> Structures; // in table order
  Wrapped Table{};
};

} // namespace Host

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// SMBIOS records behind the SMBIOS editing protocol. A read hands back a pool
// copy that starts with the 4-byte structure header; a delete removes the
// record with that handle. Reads and deletes can be made to fail.
// Its firmware twin, over the board's real table: the shipped
// Platform/SmbiosEdit, whose own sources run on HostSmbiosTable.
#pragma once
#include <PackageProtocols.h>
#include <Uefi/UefiTables.h>

#include <map>
#include <vector>

namespace Host {

struct SmbiosRecord {
  UINT8 Type;
  UINT16 Handle;
};

struct SmbiosRead {
  UINT8 Type;
  UINT8 Instance;
  EFI_STATUS Status;
  VOID *Buffer; // what the caller was handed
  EFI_TPL Tpl;
  UINT16 Handle = 0; // the handle in the pool copy, when one was handed out
};

class HostSmbiosStore {
public:
  HostSmbiosStore();
  HostSmbiosStore(const HostSmbiosStore &) = delete;
  HostSmbiosStore &operator=(const HostSmbiosStore &) = delete;

  VOID Add(UINT8 Type, UINT16 Handle) { Records.push_back({Type, Handle}); }
  bool Has(UINT16 Handle) const;
  UINTN Count(UINT8 Type) const;

  // Every read of Type returns Status and hands back no pool copy.
  VOID FailReads(UINT8 Type, EFI_STATUS Status) { ReadFailures[Type] = Status; }
  // Every read of Type that finds a record hands back its pool copy as usual
  // but reports Status, a warning.
  VOID WarnReads(UINT8 Type, EFI_STATUS Status) { ReadWarnings[Type] = Status; }
  // Every read of Type reports success but hands back a null buffer.
  VOID NullBufferReads(UINT8 Type) { NullBuffers[Type] = true; }
  // Every delete returns Status and removes nothing.
  VOID FailDeletes(EFI_STATUS Status) { DeleteFailure = Status; }

  BOARD_SMBIOS_EDIT_PROTOCOL *Protocol() { return &Table; }
  EFI_STATUS Read(UINT8 Type, UINT8 Instance, VOID **Buffer, UINTN *Size);
  EFI_STATUS Delete(UINT16 Handle);

  std::vector<SmbiosRead> Reads;
  std::vector<UINT16> Deletes;

private:
  std::vector<SmbiosRecord> Records; // in table order
  std::map<UINT8, EFI_STATUS> ReadFailures;
  std::map<UINT8, EFI_STATUS> ReadWarnings;
  std::map<UINT8, bool> NullBuffers;
  EFI_STATUS DeleteFailure = EFI_SUCCESS;
  BOARD_SMBIOS_EDIT_PROTOCOL Table{};
};

} // namespace Host

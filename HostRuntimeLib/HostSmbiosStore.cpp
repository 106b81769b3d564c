// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "HostSmbiosStore.h"

#include "FaultHook.h"
#include "Runtime.h"

#include <IndustryStandard/Smbios.h>

#include <algorithm>
#include <cstring>

namespace Host {
namespace {

EFI_STATUS EFIAPI DeleteStructure(UINT16 Handle) {
  return Runtime::Current().Smbios.Delete(Handle);
}

EFI_STATUS EFIAPI ReadStructureByType(UINT8 Type, UINT8 Instance, VOID **Buffer, UINTN *Size) {
  return Runtime::Current().Smbios.Read(Type, Instance, Buffer, Size);
}

// Handed out with a failed read: not pool memory, so freeing it faults, and
// its handle is one no record has, so deleting it shows up in the log.
UINT8 PoisonRecord[4] = {0xEE, 4, 0xAD, 0xDE};

constexpr UINT8 BodyLength = 8; // a few bytes of formatted area after the header

} // namespace

HostSmbiosStore::HostSmbiosStore() {
  Table.DeleteStructure = DeleteStructure;
  Table.ReadStructureByType = ReadStructureByType;
}

bool HostSmbiosStore::Has(UINT16 Handle) const {
  return std::any_of(Records.begin(), Records.end(),
                     [Handle](const SmbiosRecord &R) { return R.Handle == Handle; });
}

UINTN HostSmbiosStore::Count(UINT8 Type) const {
  return std::count_if(Records.begin(), Records.end(),
                       [Type](const SmbiosRecord &R) { return R.Type == Type; });
}

EFI_STATUS HostSmbiosStore::Read(UINT8 Type, UINT8 Instance, VOID **Buffer, UINTN *Size) {
  Runtime &Firmware = Runtime::Current();
  Reads.push_back({Type, Instance, EFI_SUCCESS, nullptr, Firmware.Events.CurrentTpl()});
  SmbiosRead &Log = Reads.back();
  if (Buffer == nullptr || Size == nullptr) {
    Fault("ReadStructureByType(%u, %u) without Buffer or Size", Type, Instance);
    return Log.Status = EFI_INVALID_PARAMETER;
  }
  *Buffer = PoisonRecord;
  if (auto It = ReadFailures.find(Type); It != ReadFailures.end()) {
    return Log.Status = It->second;
  }
  if (NullBuffers.count(Type) != 0) {
    *Buffer = nullptr;
    *Size = 0;
    return Log.Status = EFI_SUCCESS;
  }
  // Instance numbers count from 1 among the records of that type.
  UINTN Seen = 0;
  auto It = std::find_if(Records.begin(), Records.end(), [&](const SmbiosRecord &R) {
    return R.Type == Type && ++Seen == Instance;
  });
  if (It == Records.end()) {
    return Log.Status = EFI_NOT_FOUND;
  }
  const UINTN Length = sizeof(SmbiosStructureHeader) + BodyLength + 2; // + empty string set
  VOID *Copy = nullptr;
  if (Firmware.Pool.Allocate(EfiBootServicesData, Length, &Copy) != EFI_SUCCESS) {
    return Log.Status = EFI_OUT_OF_RESOURCES;
  }
  auto *Bytes = static_cast<UINT8 *>(Copy);
  std::memset(Bytes, 0, Length);
  Bytes[0] = It->Type;
  Bytes[1] = sizeof(SmbiosStructureHeader) + BodyLength;
  Bytes[2] = static_cast<UINT8>(It->Handle);
  Bytes[3] = static_cast<UINT8>(It->Handle >> 8);
  *Buffer = Copy;
  *Size = Length;
  Log.Buffer = Copy;
  Log.Handle = It->Handle;
  if (auto Warning = ReadWarnings.find(Type); Warning != ReadWarnings.end()) {
    return Log.Status = Warning->second;
  }
  return EFI_SUCCESS;
}

EFI_STATUS HostSmbiosStore::Delete(UINT16 Handle) {
  Deletes.push_back(Handle);
  if (DeleteFailure != EFI_SUCCESS) {
    return DeleteFailure;
  }
  auto It = std::find_if(Records.begin(), Records.end(),
                         [Handle](const SmbiosRecord &R) { return R.Handle == Handle; });
  if (It == Records.end()) {
    return EFI_NOT_FOUND;
  }
  Records.erase(It);
  return EFI_SUCCESS;
}

} // namespace Host

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The SMBIOS editing protocol over the firmware's own SMBIOS table: a read
// walks the table and hands out a pool copy that the caller frees, a delete
// removes the structure from the table by its handle.
// Its host twin, over records in memory: HostRuntimeLib/HostSmbiosStore.
#pragma once
#include <PackageProtocols.h>
#include <Uefi/UefiTables.h>

// Needs the firmware's table located (FirmwareSmbiosTable.h).
EFI_STATUS SmbiosEditorInstall(EFI_BOOT_SERVICES *BootServices);

inline constexpr UINTN SmbiosLogCapacity = 8;
struct SmbiosEditorLog {
  UINTN Reads;                       // ReadStructureByType calls
  UINTN Deletes;                     // DeleteStructure calls
  UINT16 Deleted[SmbiosLogCapacity]; // handles actually removed, in order
  UINTN DeletedCount;
  VOID *HandedOut[SmbiosLogCapacity]; // pool copies given to callers, in order
  UINTN HandedOutCount;
};
const SmbiosEditorLog &SmbiosEditorActivity();
void SmbiosEditorResetActivity();

// Told of each call as it returns. Null: nobody.
struct SmbiosEditorCall {
  bool Delete;       // DeleteStructure; otherwise ReadStructureByType
  UINT8 Type;        // reads: the type asked for
  UINT8 Instance;    // reads: the instance asked for
  UINT16 Handle;     // deletes: the handle named; reads: the structure's, when found
  EFI_STATUS Status; // what the caller got
};
using SmbiosEditorObserver = void (*)(const SmbiosEditorCall &Call);
void SmbiosEditorObserve(SmbiosEditorObserver Observer);

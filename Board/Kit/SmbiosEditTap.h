// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A tap on the SMBIOS editing protocol the platform installed (the shipped
// BoardSmbiosEditDxe's): the same interface reinstalled on its handle, each
// call passed on to it, counted and told to an observer, so the board's
// account and the in-firmware units see every call the driver makes.
#pragma once
#include <PackageProtocols.h>
#include <Uefi/UefiTables.h>

// EFI_NOT_FOUND while no editing protocol is installed; EFI_ALREADY_STARTED
// once tapped.
EFI_STATUS SmbiosEditTapInstall(EFI_BOOT_SERVICES *BootServices);

inline constexpr UINTN SmbiosLogCapacity = 8;
struct SmbiosEditLog {
  UINTN Reads;                       // ReadStructureByType calls
  UINTN Deletes;                     // DeleteStructure calls
  UINT16 Deleted[SmbiosLogCapacity]; // handles actually removed, in order
  UINTN DeletedCount;
  VOID *HandedOut[SmbiosLogCapacity]; // pool copies given to callers, in order
  UINTN HandedOutCount;
};
const SmbiosEditLog &SmbiosEditActivity();
void SmbiosEditResetActivity();

// Told of each call as it returns. Null: nobody.
struct SmbiosEditCall {
  bool Delete;       // DeleteStructure; otherwise ReadStructureByType
  UINT8 Type;        // reads: the type asked for
  UINT8 Instance;    // reads: the instance asked for
  UINT16 Handle;     // deletes: the handle named; reads: the structure's, when found
  EFI_STATUS Status; // what the caller got
};
using SmbiosEditObserver = void (*)(const SmbiosEditCall &Call);
void SmbiosEditObserve(SmbiosEditObserver Observer);

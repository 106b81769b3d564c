// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Register access on the board. The platform driver takes the shipped
// register-access module (Platform/RegisterAccess) and stands in front of it
// (RegisterAccessWrap): it counts the requests, and answers a few registers
// from memory, to model a board state the emulator cannot produce. The
// in-firmware tests, which start the driver themselves, install a protocol of
// their own that maps requests onto the configuration space
// (RegisterAccessInstall).
#pragma once
#include <PackageProtocols.h>
#include <Uefi/UefiTables.h>

// Installs the protocol on a new handle, mapping requests onto EcamBase.
EFI_STATUS RegisterAccessInstall(EFI_BOOT_SERVICES *BootServices, UINT64 EcamBase);

// Waits for the register-access protocol to be installed, then puts a copy in
// its place on its handle that answers the overrides and passes every other
// request to the installed one. Told (at TPL_CALLBACK) once it stands.
using RegisterAccessWrapped = void (*)(EFI_STATUS Status);
EFI_STATUS RegisterAccessWrap(EFI_BOOT_SERVICES *BootServices, UINT64 EcamBase,
                              RegisterAccessWrapped Told);

// Packs bus/device/function/register as the request record's word 0 does.
constexpr UINT32 RegisterWord0(UINT8 Bus, UINT8 Device, UINT8 Function, UINT32 Register) {
  return (Register & 0xFFF) | ((Function & 0x7u) << 12) | ((Device & 0x1Fu) << 15) |
         (static_cast<UINT32>(Bus) << 20);
}

// The address the protocol answers for a well-formed request with Word0,
// without counting it as a request.
UINTN RegisterAccessAddressOf(UINT32 Word0);

// Answers the register named by Word0 with the address Cell. Returns false
// when the override table is full.
bool RegisterAccessOverride(UINT32 Word0, volatile VOID *Cell);
void RegisterAccessClearOverrides();

inline constexpr UINTN RegisterAccessLogCapacity = 128;

struct RegisterAccessStats {
  UINTN Requests;     // every call
  UINTN Malformed;    // records with reserved bits or words that are not as expected, or
                      // that the wrapped protocol answered 0
  UINTN OverrideHits; // calls answered from an override cell
  UINT32 Word0[RegisterAccessLogCapacity]; // word 0 of the first requests, in order
};
const RegisterAccessStats &RegisterAccessStatistics();
void RegisterAccessResetStatistics();

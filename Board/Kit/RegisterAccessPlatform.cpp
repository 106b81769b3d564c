// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "RegisterAccessPlatform.h"

#include <BoardFacts.h>

namespace {

struct Override {
  UINT32 Word0;
  UINTN Address;
};

constexpr UINTN OverrideCapacity = 4;
Override Overrides[OverrideCapacity];
UINTN OverrideCount;

UINT64 Ecam;
RegisterAccessStats Stats;

const Override *FindOverride(UINT32 Word0) {
  for (UINTN I = 0; I < OverrideCount; I++) {
    if (Overrides[I].Word0 == Word0) {
      return &Overrides[I];
    }
  }
  return nullptr;
}

UINTN EFIAPI GetRegisterAddress(BOARD_REGISTER_ADDRESS *Request) {
  const UINT32 Word0 = Request->Word[0];
  if (Stats.Requests < RegisterAccessLogCapacity) {
    Stats.Word0[Stats.Requests] = Word0;
  }
  Stats.Requests++;
  if ((Word0 & 0xF0000000u) != 0 || Request->Word[1] != 0 || Request->Word[3] != 0 ||
      Request->Word[2] != Facts::RegisterRequest::PciConfigClass) {
    // Only PCI configuration on segment 0 exists on this board.
    Stats.Malformed++;
    return 0;
  }
  if (const Override *O = FindOverride(Word0)) {
    Stats.OverrideHits++;
    return O->Address;
  }
  return static_cast<UINTN>(Ecam + Word0);
}

BOARD_REGISTER_ACCESS_PROTOCOL Protocol = {{nullptr, nullptr, nullptr}, GetRegisterAddress};

} // namespace

EFI_STATUS RegisterAccessInstall(EFI_BOOT_SERVICES *BootServices, UINT64 EcamBase) {
  Ecam = EcamBase;
  EFI_HANDLE Handle = nullptr;
  return BootServices->InstallProtocolInterface(&Handle, &Facts::Guid::RegisterAccess,
                                                EFI_NATIVE_INTERFACE, &Protocol);
}

UINTN RegisterAccessAddressOf(UINT32 Word0) {
  const Override *O = FindOverride(Word0);
  return O != nullptr ? O->Address : static_cast<UINTN>(Ecam + Word0);
}

bool RegisterAccessOverride(UINT32 Word0, volatile VOID *Cell) {
  for (UINTN I = 0; I < OverrideCount; I++) {
    if (Overrides[I].Word0 == Word0) {
      Overrides[I].Address = reinterpret_cast<UINTN>(Cell);
      return true;
    }
  }
  if (OverrideCount == OverrideCapacity) {
    return false;
  }
  Overrides[OverrideCount++] = {Word0, reinterpret_cast<UINTN>(Cell)};
  return true;
}

void RegisterAccessClearOverrides() { OverrideCount = 0; }

const RegisterAccessStats &RegisterAccessStatistics() { return Stats; }

void RegisterAccessResetStatistics() { Stats = {}; }

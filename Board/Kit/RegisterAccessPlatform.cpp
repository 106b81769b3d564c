// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "RegisterAccessPlatform.h"
#include "ProtocolWatch.h"

#include <BoardFacts.h>

namespace {

struct Override {
  UINT32 Word0;
  UINTN Address;
};

constexpr UINTN OverrideCapacity = 4;
Override Overrides[OverrideCapacity];
// Only entries below this count are valid, and a Word0 occurs at most once among them.
UINTN OverrideCount;

UINT64 Ecam;
RegisterAccessStats Stats;
BOARD_REGISTER_ACCESS_PROTOCOL *Wrapped; // the shipped module's, once wrapped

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
  if (Wrapped != nullptr) {
    const UINTN Address = Wrapped->GetRegisterAddress(Request);
    Stats.Malformed += Address == 0 ? 1 : 0;
    return Address;
  }
  return static_cast<UINTN>(Ecam + Word0);
}

BOARD_REGISTER_ACCESS_PROTOCOL Protocol = {{nullptr, nullptr, nullptr}, GetRegisterAddress};

EFI_BOOT_SERVICES *WrapBs;
VOID *WrapRegistration;
RegisterAccessWrapped WrapTold;

VOID EFIAPI OnRegisterAccess(EFI_EVENT Event, VOID *) {
  EFI_HANDLE Handle = nullptr;
  UINTN Size = sizeof(Handle);
  if (EFI_ERROR(
          WrapBs->LocateHandle(ByRegisterNotify, nullptr, WrapRegistration, &Size, &Handle))) {
    return;
  }
  BOARD_REGISTER_ACCESS_PROTOCOL *Found = nullptr;
  if (EFI_ERROR(WrapBs->HandleProtocol(Handle, &RegisterAccessProtocolGuid,
                                       reinterpret_cast<VOID **>(&Found))) ||
      Found == &Protocol) {
    return; // our own reinstallation
  }
  (void)WrapBs->CloseEvent(Event); // one module to stand in front of
  Wrapped = Found;
  const EFI_STATUS Status =
      WrapBs->ReinstallProtocolInterface(Handle, &RegisterAccessProtocolGuid, Found, &Protocol);
  if (EFI_ERROR(Status)) {
    Wrapped = nullptr;
  }
  WrapTold(Status);
}

} // namespace

EFI_STATUS RegisterAccessInstall(EFI_BOOT_SERVICES *BootServices, UINT64 EcamBase) {
  Ecam = EcamBase;
  EFI_HANDLE Handle = nullptr;
  return BootServices->InstallProtocolInterface(&Handle, &Facts::Guid::RegisterAccess,
                                                EFI_NATIVE_INTERFACE, &Protocol);
}

EFI_STATUS RegisterAccessWrap(EFI_BOOT_SERVICES *BootServices, UINT64 EcamBase,
                              RegisterAccessWrapped Told) {
  Ecam = EcamBase;
  WrapBs = BootServices;
  WrapTold = Told;
  return WatchProtocol(WrapBs, RegisterAccessProtocolGuid, OnRegisterAccess, &WrapRegistration);
}

UINTN RegisterAccessAddressOf(UINT32 Word0) {
  const Override *O = FindOverride(Word0);
  if (O != nullptr) {
    return O->Address;
  }
  if (Wrapped != nullptr) {
    BOARD_REGISTER_ADDRESS Request = {{Word0, 0, BOARD_REGISTER_ACCESS_PCI_CONFIG, 0}};
    return Wrapped->GetRegisterAddress(&Request);
  }
  return static_cast<UINTN>(Ecam + Word0);
}

bool RegisterAccessOverride(UINT32 Word0, volatile VOID *Cell) {
  for (UINTN I = 0; I < OverrideCount; I++) {
    if (Overrides[I].Word0 == Word0) {
      Overrides[I].Address = reinterpret_cast<UINTN>(Cell);
      return true;
    }
  }
  // Tested after the search, so a register already in a full table can still be pointed at another
  // cell.
  if (OverrideCount == OverrideCapacity) {
    return false;
  }
  Overrides[OverrideCount++] = {Word0, reinterpret_cast<UINTN>(Cell)};
  return true;
}

void RegisterAccessClearOverrides() { OverrideCount = 0; }

const RegisterAccessStats &RegisterAccessStatistics() { return Stats; }

void RegisterAccessResetStatistics() { Stats = {}; }

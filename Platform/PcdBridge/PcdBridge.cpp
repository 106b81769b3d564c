// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "PcdBridge.h"

#include <Library/NamedPcd.h>

namespace {

EFI_BOOT_SERVICES *Bs;
PCD_PROTOCOL *Platform; // the platform's own table, which every other caller keeps
UINT8 EFIAPI BridgeGet8(UINTN Number);
UINT32 EFIAPI BridgeGet32(UINTN Number);
UINT64 EFIAPI BridgeGet64(UINTN Number);
PCD_PROTOCOL Bridge = {nullptr, BridgeGet8, nullptr, BridgeGet32, BridgeGet64, {}};

// Each read takes its own return address: that is where its caller goes on.
UINT8 EFIAPI BridgeGet8(UINTN Number) {
  if (ReturnsIntoDriver(reinterpret_cast<UINTN>(__builtin_return_address(0)))) {
    return static_cast<UINT8>(NamedPcdRead(Bs, Number, 1));
  }
  return Platform->Get8(Number);
}

UINT32 EFIAPI BridgeGet32(UINTN Number) {
  if (ReturnsIntoDriver(reinterpret_cast<UINTN>(__builtin_return_address(0)))) {
    return static_cast<UINT32>(NamedPcdRead(Bs, Number, 4));
  }
  return Platform->Get32(Number);
}

UINT64 EFIAPI BridgeGet64(UINTN Number) {
  if (ReturnsIntoDriver(reinterpret_cast<UINTN>(__builtin_return_address(0)))) {
    return NamedPcdRead(Bs, Number, 8);
  }
  return Platform->Get64(Number);
}

} // namespace

EFI_STATUS PcdBridgeInstall(EFI_BOOT_SERVICES *BootServices) {
  Bs = BootServices;
  // The copy goes on the platform's own handle: a second handle would not
  // be found, since a look-up returns the oldest instance.
  EFI_HANDLE Handle = nullptr;
  UINTN Size = sizeof(Handle);
  PCD_PROTOCOL *Found = nullptr;
  if (EFI_ERROR(Bs->LocateHandle(ByProtocol, &PcdProtocolGuid, nullptr, &Size, &Handle)) ||
      Handle == nullptr ||
      EFI_ERROR(Bs->HandleProtocol(Handle, &PcdProtocolGuid, reinterpret_cast<VOID **>(&Found)))) {
    return EFI_NOT_FOUND;
  }
  if (Found == &Bridge) {
    return EFI_SUCCESS; // already in place: a copy of itself would call itself
  }
  Platform = Found;
  const EFI_STATUS Watch = WatchForDriverImage(Bs);
  if (EFI_ERROR(Watch)) {
    return Watch; // without the image the bridge would answer nobody
  }
  // Every member but the three reads stays the platform's (copied inline: the
  // image links no library).
  __builtin_memcpy_inline(&Bridge, Platform, sizeof(Bridge));
  Bridge.Get8 = BridgeGet8;
  Bridge.Get32 = BridgeGet32;
  Bridge.Get64 = BridgeGet64;
  return Bs->ReinstallProtocolInterface(Handle, &PcdProtocolGuid, Platform, &Bridge);
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "RegisterAccess.h"

#include <BoardTokens.h>
#include <Library/NamedPcd.h>

namespace {

constexpr UINT32 ReservedWord0Bits = 0xF0000000u;

UINT64 ConfigBase;

UINTN EFIAPI GetRegisterAddress(BOARD_REGISTER_ADDRESS *Request) {
  return RegisterAccessAddress(ConfigBase, *Request);
}

BOARD_REGISTER_ACCESS_PROTOCOL Protocol = {{nullptr, nullptr, nullptr}, GetRegisterAddress};

} // namespace

UINTN RegisterAccessAddress(UINT64 Base, const BOARD_REGISTER_ADDRESS &Request) {
  if (Request.Word[2] != BOARD_REGISTER_ACCESS_PCI_CONFIG || Request.Word[1] != 0 ||
      Request.Word[3] != 0 || (Request.Word[0] & ReservedWord0Bits) != 0) {
    return 0;
  }
  return static_cast<UINTN>(Base + Request.Word[0]);
}

EFI_STATUS RegisterAccessInstall(EFI_BOOT_SERVICES *BootServices) {
  ConfigBase = NamedPcdRead(BootServices, PcdPcieConfigBase, sizeof(UINT64));
  if (ConfigBase == 0) {
    return EFI_NOT_FOUND;
  }
  EFI_HANDLE Handle = nullptr;
  return BootServices->InstallProtocolInterface(&Handle, &RegisterAccessProtocolGuid,
                                                EFI_NATIVE_INTERFACE, &Protocol);
}

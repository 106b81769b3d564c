// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include <Library/NamedPcd.h>

namespace {

// A token space holds a few dozen tokens; a database that never ends its
// enumeration is not followed further.
constexpr UINTN EnumerationLimit = 4096;

bool InSpace(EFI_PCD_PROTOCOL *Pcd, UINTN Number) {
  UINTN Token = 0;
  for (UINTN I = 0; I < EnumerationLimit; I++) {
    if (EFI_ERROR(Pcd->GetNextToken(&BoardServicesTokenSpaceGuid, &Token)) || Token == 0) {
      return false;
    }
    if (Token == Number) {
      return true;
    }
  }
  return false;
}

} // namespace

UINT64 NamedPcdRead(EFI_BOOT_SERVICES *BootServices, UINTN Number, UINTN Size) {
  // Located at each read: a platform may put its own table in front later.
  EFI_PCD_PROTOCOL *Pcd = nullptr;
  if (EFI_ERROR(BootServices->LocateProtocol(&PiPcdProtocolGuid, nullptr,
                                             reinterpret_cast<VOID **>(&Pcd))) ||
      Pcd == nullptr || !InSpace(Pcd, Number) ||
      Pcd->GetSize(&BoardServicesTokenSpaceGuid, Number) != Size) {
    return NamedPcdDefault(Size);
  }
  switch (Size) {
  case 1:
    return Pcd->Get8(&BoardServicesTokenSpaceGuid, Number);
  case 4:
    return Pcd->Get32(&BoardServicesTokenSpaceGuid, Number);
  default:
    return Pcd->Get64(&BoardServicesTokenSpaceGuid, Number);
  }
}

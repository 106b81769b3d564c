// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "ResidentDriver.h"

#include "Check.h"
#include "Firmware.h"

#include <BoardFacts.h>

namespace {
ResidentDriver Resident;
bool Started;
} // namespace

const ResidentDriver &RequireDriver() {
  if (Started) {
    return Resident;
  }
  // Set before the load, so a failed start is not tried again either.
  Started = true;
  Resident.Firmware = ReadAcpiState();
  // A changed select bit shows whether the driver keeps the other bits.
  WriteAcpiControl((Resident.Firmware.Control & ~Facts::Acpi::DecodeEnable) ^ AcpiSciSelectLow);
  Resident.BeforeLoad = ReadAcpiState();
  LoadWatched(&Resident.Load);
  Resident.AfterLoad = ReadAcpiState();
  RestoreAcpi(Resident.Firmware);
  Resident.Restored = ReadAcpiState();
  return Resident;
}

bool CheckNoResidentDriver() {
  return Check(!Started && LocateBoardServices() == nullptr, "no resident driver in this boot");
}

BOARD_SERVICES_PROTOCOL *LocateBoardServices() {
  BOARD_SERVICES_PROTOCOL *Protocol = nullptr;
  if (EFI_ERROR(TestBootServices->LocateProtocol(&Facts::Guid::BoardServices, nullptr,
                                                 reinterpret_cast<VOID **>(&Protocol)))) {
    return nullptr;
  }
  return Protocol;
}

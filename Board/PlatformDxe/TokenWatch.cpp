// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board hands its configuration to the shipped modules as a platform's DSC
// would: it answers the package's token space from the chosen configuration
// (Kit/BoardTokenSpace), which the PCD bridge reads for the board services
// driver and the register-access module for its base. The bridge answers the
// driver alone; every other module keeps the firmware's own values for the
// same token numbers, which the board checks at end of DXE. On a firmware
// whose own database holds the token space (a platform's DSC sets it), the
// board leaves the platform's values standing and only lists them.
#include "Kit/BoardTokenSpace.h"
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/DriverTokens.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

#include <BoardFacts.h>
#include <Protocol/Pcd.h>

namespace {

bool PlatformValuesStand;
UINTN DriverReads;
UINTN OtherReads;       // of the package's token space by any other module
PCD_PROTOCOL *Firmware; // the firmware's own numbered table, found at the board's start

// Runs at the reader's priority level: port output and counting only.
UINT64 OnTokenRead(UINTN Token, UINTN Size, UINT64 Stored, UINTN ReturnAddress) {
  switch (ShippedModuleAt(ReturnAddress)) {
  case ShippedModule::Bridge:
    // The bridge reads the token space only inside the driver's own reads.
    DriverReads++;
    Log("pcd: BoardServicesDxe read token %lu (%u-bit): 0x%lx", Token,
        static_cast<UINT32>(Size * 8), Stored);
    return Stored;
  case ShippedModule::RegisterAccess:
    if (Token == Facts::Token::PcieConfigBase) {
      // The driver is given a base two functions low (Kit/LpcAcpi.h); its
      // register access maps the configuration space itself.
      Log("pcd: BoardRegisterAccessDxe read token %lu (%u-bit): 0x%lx", Token,
          static_cast<UINT32>(Size * 8), PlatformEcamBase);
      return PlatformEcamBase;
    }
    return Stored;
  default:
    OtherReads++;
    return Stored;
  }
}

// The firmware's database, enumerated through two members of its numbered
// table (positions 7 and 29).
using PcdGetSize = UINTN(EFIAPI *)(UINTN TokenNumber);
using PcdGetNextToken = EFI_STATUS(EFIAPI *)(const EFI_GUID *TokenSpace, UINTN *TokenNumber);
constexpr UINTN FirstOther = __builtin_offsetof(PCD_PROTOCOL, Others) / sizeof(VOID *);
constexpr UINTN GetSizeSlot = 7 - FirstOther;
constexpr UINTN GetNextTokenSlot = 29 - FirstOther;

UINT64 ReadAt(PCD_PROTOCOL *Table, UINTN Token, UINTN Size) {
  return Size == 1 ? Table->Get8(Token) : Size == 4 ? Table->Get32(Token) : Table->Get64(Token);
}

// What the bridge and the register-access module read: the platform's
// database is theirs alone, so the board shows its contents instead of the reads.
void ShowPlatformTokens(EFI_PCD_PROTOCOL *Pcd) {
  const EFI_GUID *Space = &BoardServicesTokenSpaceGuid;
  UINTN Token = 0;
  UINTN Count = 0;
  for (UINTN Guard = 0; Guard < 4096; Guard++) {
    if (EFI_ERROR(Pcd->GetNextToken(Space, &Token)) || Token == 0) {
      break;
    }
    const UINTN Size = Pcd->GetSize(Space, Token);
    const UINT64 Value = Size == 1   ? Pcd->Get8(Space, Token)
                         : Size == 2 ? Pcd->Get16(Space, Token)
                         : Size == 4 ? Pcd->Get32(Space, Token)
                         : Size == 8 ? Pcd->Get64(Space, Token)
                                     : 0;
    Log("pcd: the platform's token %lu (%lu-bit): 0x%lx", Token, Size * 8, Value);
    Count++;
  }
  Log("pcd: the platform's database holds %lu tokens of the space", Count);
}

} // namespace

EFI_STATUS InstallBoardTokens() {
  SetBoardTokens(*PlatformConfig, PlatformEcamBase);
  (void)PlatformBootServices->LocateProtocol(&Facts::Guid::Pcd, nullptr,
                                             reinterpret_cast<VOID **>(&Firmware));
  const EFI_STATUS Status = BoardTokenSpaceInstall(PlatformBootServices, OnTokenRead);
  if (Status == EFI_ALREADY_STARTED) {
    PlatformValuesStand = true;
    Log("pcd: the firmware's database holds the package's token space: the platform's values "
        "stand");
    ShowPlatformTokens(FirmwareTokenSpace(PlatformBootServices));
    return EFI_SUCCESS;
  }
  if (EFI_ERROR(Status)) {
    Log("pcd: the firmware's token database could not be wrapped: 0x%lx", Status);
  } else {
    Log("pcd: the firmware's token database is wrapped: the board answers the package's token "
        "space, which the PCD bridge reads for BoardServicesDxe");
  }
  return Status;
}

// Token numbers the firmware uses too, read the way its own modules read them
// now: through the numbered table that stands in the firmware's place (the
// bridge's, once it started), against the firmware's own.
void ShowSharedTokens() {
  PCD_PROTOCOL *Now = nullptr;
  if (Firmware == nullptr || EFI_ERROR(PlatformBootServices->LocateProtocol(
                                 &Facts::Guid::Pcd, nullptr, reinterpret_cast<VOID **>(&Now)))) {
    return;
  }
  const auto GetSize = reinterpret_cast<PcdGetSize>(Firmware->Others[GetSizeSlot]);
  const auto GetNextToken = reinterpret_cast<PcdGetNextToken>(Firmware->Others[GetNextTokenSlot]);
  if (GetSize == nullptr || GetNextToken == nullptr) {
    return;
  }
  Log("pcd: the numbered table is %s", Now == Firmware ? "the firmware's" : "the PCD bridge's");
  UINTN Token = 0; // 0 asks for the first
  for (UINTN Guard = 0; Guard < 4096; Guard++) {
    if (EFI_ERROR(GetNextToken(nullptr, &Token)) || Token == 0) {
      return;
    }
    if (!IsDriverToken(Token)) {
      continue;
    }
    const UINTN Size = GetSize(Token);
    if (Size != 1 && Size != 4 && Size != 8) {
      Log("pcd: the firmware's database holds token %lu too (%lu bytes, a width the driver does "
          "not read)",
          Token, Size);
      continue;
    }
    const UINT64 Seen = ReadAt(Now, Token, Size);
    Log("pcd: the firmware's database holds token %lu too (%lu bytes): its own modules read 0x%lx "
        "from %s",
        Token, Size, Seen,
        Seen == ReadAt(Firmware, Token, Size) ? "the firmware's database" : "THE BRIDGE");
  }
}

void ReportTokenReads() {
  if (PlatformValuesStand) {
    Log("pcd: the platform's database answered the driver's reads, uncounted");
    return;
  }
  Log("pcd: %lu reads by BoardServicesDxe, answered by the board", DriverReads);
  Log("pcd: %lu reads of the package's token space by other modules", OtherReads);
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board's configuration-token database stands in front of the firmware's: the board
// answers the board services driver, known by the return address of each
// read, and every other module keeps getting the firmware's own values for
// the same token numbers.
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/DriverTokens.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

namespace {

UINTN DriverReads;
UINTN FirmwareReads;
UINTN FirmwareReadsFromBoard; // must stay 0: the board answers the driver only

// Runs at the reader's priority level: port output and counting only.
void OnTokenRead(const ConfigTokenRead &Read) {
  if (!IsDriverAddress(Read.ReturnAddress)) {
    FirmwareReads++;
    FirmwareReadsFromBoard += Read.FromBoard ? 1 : 0;
    return;
  }
  DriverReads++;
  Log("pcd: BoardServicesDxe read token %lu (%u-bit): 0x%lx%s", Read.Token, Read.Width * 8u,
      Read.Value, Read.FromBoard ? "" : " -- not the board's: the firmware answered");
}

// The firmware's database, enumerated through two members that the board's
// table passes on unchanged (positions 7 and 29 of the table).
using PcdGetSize = UINTN(EFIAPI *)(UINTN TokenNumber);
using PcdGetNextToken = EFI_STATUS(EFIAPI *)(const EFI_GUID *TokenSpace, UINTN *TokenNumber);
constexpr UINTN FirstOther = __builtin_offsetof(PCD_PROTOCOL, Others) / sizeof(VOID *);
constexpr UINTN GetSizeSlot = 7 - FirstOther;
constexpr UINTN GetNextTokenSlot = 29 - FirstOther;

// Token numbers the firmware uses too, read the way its own modules read
// them: through the table that now stands in the firmware's place.
void ShowSharedTokens() {
  PCD_PROTOCOL *Table = ConfigTokenInterface();
  const auto GetSize = reinterpret_cast<PcdGetSize>(Table->Others[GetSizeSlot]);
  const auto GetNextToken = reinterpret_cast<PcdGetNextToken>(Table->Others[GetNextTokenSlot]);
  if (GetSize == nullptr || GetNextToken == nullptr) {
    return;
  }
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
      Log("pcd: the firmware's database holds token %lu too (%lu bytes, a width the board does "
          "not answer)",
          Token, Size);
      continue;
    }
    const UINTN Before = FirmwareReadsFromBoard;
    const UINT64 Value = Size == 1   ? Table->Get8(Token)
                         : Size == 4 ? Table->Get32(Token)
                                     : Table->Get64(Token);
    Log("pcd: the firmware's database holds token %lu too (%lu bytes): its own modules read 0x%lx "
        "from %s",
        Token, Size, Value,
        FirmwareReadsFromBoard == Before ? "the firmware's database" : "THE BOARD");
  }
}

} // namespace

EFI_STATUS InstallBoardTokens() {
  SetBoardTokens(*PlatformConfig, PlatformEcamBase);
  ConfigTokenFilterCallers(IsDriverAddress);
  ConfigTokenObserve(OnTokenRead);
  const EFI_STATUS Status = ConfigTokensInstall(PlatformBootServices);
  if (EFI_ERROR(Status)) {
    Log("pcd: the firmware's token database could not be wrapped: 0x%lx", Status);
  } else {
    Log("pcd: the firmware's token database is wrapped: the board answers BoardServicesDxe only");
    ShowSharedTokens();
  }
  return Status;
}

void ReportTokenReads() {
  Log("pcd: %lu reads by BoardServicesDxe, answered by the board", DriverReads);
  Log("pcd: %lu reads by the firmware's own modules through the board's table: %lu answered by "
      "the firmware's database, %lu by the board",
      FirmwareReads, FirmwareReads - FirmwareReadsFromBoard, FirmwareReadsFromBoard);
}

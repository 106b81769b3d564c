// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "BoardSetup.h"

#include "Board.h"
#include "Check.h"
#include "Firmware.h"
#include "Kit/BoardSetupItemRecorder.h"
#include "Kit/BoardTokenSpace.h"
#include "Kit/DriverTokens.h"
#include "Kit/FirmwareSmbiosTable.h"
#include "Kit/RegisterAccessPlatform.h"
#include "Kit/SmbiosEditTap.h"

#include <BoardFacts.h>
#include <IndustryStandard/Smbios.h>
#include <SmbiosEdit/SmbiosEdit.h>

#include "PcdBridge.h" // the shipped bridge's own sources, built into this application

namespace {
constexpr ResourceLocatorColumn InFirmware = ResourceLocatorsOf(&Facts::Setup::Row::InFirmware);
} // namespace
// Binds to the constant table above without copying it, which gives other sources access to an
// array that is itself local.
const UINT32 (&BoardSetupLocators)[ResourceLocatorCount] = InFirmware.Values;

void BoardDefaultTokens() {
  // Token 96 doubles as the LAN bridge locator: the direct bridge, no bus set.
  const Oracle::LanTokens Lan = BoardLanTokens();
  SetDriverTokens(TestEcamBase, {BoardSetupLocators,
                                 Lan.Locator,
                                 {Lan.BusSets[0], Lan.BusSets[1], Lan.BusSets[2], Lan.BusSets[3]},
                                 1});
}

// For 00:03.0 the locator is 0 << 8 | 3 << 3, which is 0x0018.
Oracle::LanTokens BoardLanTokens() { return {BoardBridge(BridgeDirect).Bdf(), {0, 0, 0, 0}}; }

namespace {

BoardSmbiosHandles Added;
bool Filled; // Added names structures in the firmware's table

void RemoveAdded() {
  const UINT16 Handles[] = {Added.Slot1, Added.Slot2, Added.Additional};
  for (UINT16 Handle : Handles) {
    // Filled keeps the zeroed handles of a first call from being taken for real ones.
    if (Filled && SmbiosTableHas(Handle)) {
      (void)SmbiosTableRemove(Handle); // a unit may have deleted it already
    }
  }
  Filled = false;
}

UINT16 AddStructure(UINT8 Type) {
  // Header (type, length, handle: the firmware's choice), one formatted byte,
  // then an empty string set.
  const UINT8 Record[] = {Type, 5, 0xFE, 0xFF, 0x5A, 0, 0};
  UINT16 Handle = 0;
  // A failed add is tallied but does not stop the caller, which stores whatever handle comes back.
  const EFI_STATUS Status = SmbiosTableAdd(Record, &Handle);
  (void)CheckEq(Status, EFI_SUCCESS,
                "type %u structure added to the firmware's SMBIOS table as 0x%04x", Type, Handle);
  return Handle;
}

} // namespace

const BoardSmbiosHandles &BoardFillSmbiosTable() {
  RemoveAdded();
  Added.Slot1 = AddStructure(SMBIOS_TYPE_SYSTEM_SLOTS);
  Added.Slot2 = AddStructure(SMBIOS_TYPE_SYSTEM_SLOTS);
  Added.Additional = AddStructure(SMBIOS_TYPE_ADDITIONAL_INFORMATION);
  Filled = true;
  SmbiosEditResetActivity();
  return Added;
}

namespace {
void (*TokenReadObserver)(UINTN Token);

// The package's token space answers from the units' values; a unit may watch which it reads.
UINT64 AnswerAndObserve(UINTN Token, UINTN, UINT64 Stored, UINTN) {
  if (TokenReadObserver != nullptr) {
    TokenReadObserver(Token);
  }
  return Stored;
}
} // namespace

void BoardObserveTokenReads(void (*Observer)(UINTN Token)) { TokenReadObserver = Observer; }

bool BoardSetupPlatform() {
  bool Ok = Check(TestEcamBase != 0, "configuration space at 0x%llx (ACPI MCFG)", TestEcamBase);
  BoardDefaultTokens();
  BoardSetupItemRecorderInit(TestBootServices);
  // The units' token values reach the driver as the emulated board's do: the
  // package's token space in front of the firmware's PI PCD protocol, read by
  // the shipped bridge for the driver's image.
  Ok = CheckEq(BoardTokenSpaceInstall(TestBootServices, AnswerAndObserve), EFI_SUCCESS,
               "the package's token space answered from the units' values") &&
       Ok;
  Ok = CheckEq(PcdBridgeInstall(TestBootServices), EFI_SUCCESS,
               "the PCD bridge answers the driver's numbered reads") &&
       Ok;
  Ok = CheckEq(RegisterAccessInstall(TestBootServices, TestEcamBase), EFI_SUCCESS,
               "register-access protocol installed") &&
       Ok;
  Ok = CheckEq(SmbiosTableLocate(TestBootServices), EFI_SUCCESS,
               "the firmware's SMBIOS protocol located") &&
       Ok;
  // The clean-up units count on the instances they add being the first ones.
  const UINT8 Types[] = {SMBIOS_TYPE_SYSTEM_SLOTS, SMBIOS_TYPE_ADDITIONAL_INFORMATION};
  for (UINT8 Type : Types) {
    Ok = Ok && CheckEq(SmbiosTableHandles(&Type, nullptr, 0), 0,
                       "the firmware's table holds no type %u structure of its own", Type);
  }
  // The shipped module's protocol over the firmware's table, as the board's
  // dispatcher starts it, and the board's tap on it that the units read.
  EFI_HANDLE Edit = nullptr;
  Ok = Ok && CheckEq(SmbiosEditInstall(TestBootServices, SmbiosTableProtocol(), &Edit), EFI_SUCCESS,
                     "BoardSmbiosEditDxe's protocol installed over the firmware's table");
  Ok = Ok && CheckEq(SmbiosEditTapInstall(TestBootServices), EFI_SUCCESS,
                     "the board's tap on the editing protocol");
  return Ok;
}

void BoardTeardownPlatform() {
  RemoveAdded(); // the bridge stays: it answers the driver's image alone
}

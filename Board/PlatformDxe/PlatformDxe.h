// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// What the platform driver's files share: the firmware pointers, the chosen
// configuration, and the step each file contributes to the boot.
#pragma once
#include <Uefi/UefiTables.h>

#include "BoardConfig.h"
#include "Chipset.h"

extern EFI_SYSTEM_TABLE *PlatformSystemTable;
extern EFI_BOOT_SERVICES *PlatformBootServices;
extern UINT64 PlatformEcamBase;
extern const BoardConfig *PlatformConfig;

// The board services driver's image, found when the dispatcher loads it, and
// the shipped modules' before it.
EFI_STATUS WatchDriverImage();
bool IsDriverAddress(UINTN Address);
enum class ShippedModule { None, Bridge, RegisterAccess };
ShippedModule ShippedModuleAt(UINTN Address);

// The driver's ready-to-boot event, followed through the boot-services table.
void WatchDriverEvents();
UINTN DriverReadyToBootEvents(); // created by the driver
UINTN DriverReadyToBootCloses(); // closes of those events

// The package's token space from the board's configuration, in front of the
// firmware's PI PCD protocol; at end of DXE, what other modules read.
EFI_STATUS InstallBoardTokens();
void ShowSharedTokens();
void ReportTokenReads();
// 0:1f.2's identity and the two registers the driver may write, at its start.
void ShowDriverAcpiFunction(const char *When);

// The shipped register-access module, stood in front of once it installs.
EFI_STATUS WatchRegisterAccess();

// The board's structures in the firmware's SMBIOS table (from the entry).
void AddBoardSmbios();

// A driver binding that holds the LAN stand-ins, so that no display driver
// clears the addresses planted in them.
EFI_STATUS GuardLanStandIns(EFI_HANDLE ImageHandle);

// End of DXE: the setup component, then, once the clean-up trigger is in,
// entry 4.
EFI_STATUS ArmBoardReady();
void PlantLanAddresses();
bool FindPlanted(const UINT8 *Mac, PciLocation *At); // where the board planted Mac
void LogLanCommandRegisters();
void QueryLanAddresses();
// Configuration space and token values in the form board-check reads.
void DumpBoardForCheck();
// Follows the calls made on the platform's SMBIOS editing protocol.
EFI_STATUS WatchBoardSmbiosEdit();
void ReportSmbiosLeft();

// Ready-to-boot and the shell, where the account of the boot ends.
EFI_STATUS ArmBootReport();

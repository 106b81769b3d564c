// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Configuration-token database for the board. It stands in front of the
// firmware's own database: the firmware's table is copied whole and only the
// 8-, 32- and 64-bit reads are replaced, answering the board's tokens and
// passing every other token on. Where the firmware has no database at all, the
// same table is installed on a new handle.
// Its host twin: HostRuntimeLib/HostConfigTokenDatabase.
#pragma once
#include <Protocol/Pcd.h>
#include <Uefi/UefiTables.h>

// Width in bytes at which a token is answered: 1, 4 or 8.
void ConfigTokenSet(UINTN Token, UINT8 Width, UINT64 Value);
void ConfigTokenClearAll();

// Every token the board answers, in the order they were set.
using ConfigTokenVisitor = void (*)(UINTN Token, UINT8 Width, UINT64 Value);
void ConfigTokenEach(ConfigTokenVisitor Visit);

// Puts the board's table in place of the firmware's. Idempotent.
EFI_STATUS ConfigTokensInstall(EFI_BOOT_SERVICES *BootServices);

// Puts the firmware's own table back (or removes ours when there was none).
EFI_STATUS ConfigTokensRestore();

// The interface currently standing in, for callers that compare pointers.
PCD_PROTOCOL *ConfigTokenInterface();

// Inside firmware that keeps running, the board's token numbers overlap the
// firmware's own. With a filter set, the board answers only callers whose
// return address it accepts; every other read goes to the firmware's table.
// Null (the default) answers everyone.
using ConfigTokenCallerFilter = bool (*)(UINTN ReturnAddress);
void ConfigTokenFilterCallers(ConfigTokenCallerFilter Filter);

// Told of every read after it is answered. Runs at the caller's priority
// level, so it must not call boot services that are limited by it.
struct ConfigTokenRead {
  UINTN Token;
  UINT8 Width;         // 1, 4 or 8
  UINT64 Value;        // what the caller got
  UINTN ReturnAddress; // where the caller continues
  bool FromBoard;      // answered by the board rather than the firmware
};
using ConfigTokenObserver = void (*)(const ConfigTokenRead &Read);
void ConfigTokenObserve(ConfigTokenObserver Observer);

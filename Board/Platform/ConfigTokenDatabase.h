// Configuration-token database for the board. It stands in front of the
// firmware's own database: the firmware's table is copied whole and only the
// 8-, 32- and 64-bit reads are replaced, answering the board's tokens and
// passing every other token on. Where the firmware has no database at all, the
// same table is installed on a new handle.
#pragma once
#include <Protocol/Pcd.h>
#include <Uefi/UefiSpec.h>

// Width in bytes at which a token is answered: 1, 4 or 8.
void ConfigTokenSet(UINTN Token, UINT8 Width, UINT64 Value);
void ConfigTokenClearAll();

// Puts the board's table in place of the firmware's. Idempotent.
EFI_STATUS ConfigTokensInstall(EFI_BOOT_SERVICES *BootServices);

// Puts the firmware's own table back (or removes ours when there was none).
EFI_STATUS ConfigTokensRestore();

// The interface currently standing in, for callers that compare pointers.
PCD_PROTOCOL *ConfigTokenInterface();

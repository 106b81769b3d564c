// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The package's token space, supplied by the board. The firmware is Debian's
// prebuilt OVMF, whose PCD database holds nothing of the package's token
// space, and the board's configuration is chosen at power-on; so the board
// stands in front of the firmware's PI PCD protocol, on its own handle, and
// answers GetNextToken, GetSize and the reads of that token space from the
// board's configuration-token store (Kit/ConfigTokenDatabase), passing every
// other token space on. The shipped PCD bridge and register-access module then
// read the board's values as they would read a DSC's. Where the firmware's
// database holds the token space itself, the board installs nothing.
// Its host twin: HostRuntimeLib/HostPiPcdDatabase.
#pragma once
#include <Protocol/PiPcd.h>
#include <Uefi/UefiTables.h>

// Decides what a reader of the package's token space gets for a token the
// store holds (Stored) and is told of the read; runs at the reader's priority
// level, so it may not call boot services limited by it.
using TokenSpaceAnswer = UINT64 (*)(UINTN Token, UINTN Size, UINT64 Stored, UINTN ReturnAddress);

// The firmware's PI PCD protocol when its own database holds the package's
// token space (a platform whose DSC sets the package's PCDs), else null.
EFI_PCD_PROTOCOL *FirmwareTokenSpace(EFI_BOOT_SERVICES *BootServices);

// Puts the board's table in place of the firmware's (or on a new handle where
// the firmware has none). Idempotent. EFI_ALREADY_STARTED, and nothing
// installed, where the firmware holds the token space itself: the platform's
// values stand.
EFI_STATUS BoardTokenSpaceInstall(EFI_BOOT_SERVICES *BootServices, TokenSpaceAnswer Answer);

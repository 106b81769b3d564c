// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board's configuration-token store: the value of each token the board
// services driver reads, at the width it reads it. The package's token space
// is answered from it (Kit/BoardTokenSpace), where the shipped PCD bridge reads
// it for the driver, by the platform driver for a board configuration and by
// the in-firmware tests for theirs.
// Its host twin: HostRuntimeLib/HostConfigTokenDatabase.
#pragma once
#include <Uefi/UefiBaseType.h>

// Width in bytes at which a token is answered: 1, 4 or 8.
void ConfigTokenSet(UINTN Token, UINT8 Width, UINT64 Value);
void ConfigTokenClearAll();

// Every token the board holds, in the order they were set.
using ConfigTokenVisitor = void (*)(UINTN Token, UINT8 Width, UINT64 Value);
void ConfigTokenEach(ConfigTokenVisitor Visit);

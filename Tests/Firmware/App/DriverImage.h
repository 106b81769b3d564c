// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The driver image, embedded at build time.
#pragma once
#include <Uefi/UefiBaseType.h>

extern const UINT8 BoardDriverImage[];
extern const UINTN BoardDriverImageSize;

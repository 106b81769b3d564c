// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The driver's firmware volume (the packed file and nothing else), embedded at
// build time.
#pragma once
#include <Uefi/UefiBaseType.h>

extern const UINT8 BoardDriverVolume[];
extern const UINTN BoardDriverVolumeSize;

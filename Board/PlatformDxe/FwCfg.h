// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Named items of the emulator's firmware configuration device, which the
// QEMU command line fills (-fw_cfg name=opt/...,string=... or file=...).
#pragma once
#include <Uefi/UefiBaseType.h>

// Copies the item called Name into Buffer, zero-terminated, cut to fit
// Capacity. Returns false when there is no such device or item.
bool FwCfgReadItem(const char *Name, char *Buffer, UINTN Capacity);

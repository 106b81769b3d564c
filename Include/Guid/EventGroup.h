// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Event groups of the boot flow that the firmware signals.
#pragma once
#include <Uefi/UefiBaseType.h>

// Signalled by the boot manager just before it runs a boot option.
inline constexpr EFI_GUID EfiEventReadyToBootGuid = {
    0x7CE88FB3, 0x4BD7, 0x4679, {0x87, 0xA8, 0xA8, 0xD8, 0xDE, 0xE5, 0x0D, 0x2B}};

// Signalled by the boot manager once every driver of the DXE volumes has been
// dispatched and the PCI root bridges are connected, before consoles are
// connected and before ready-to-boot.
inline constexpr EFI_GUID EfiEndOfDxeEventGroupGuid = {
    0x02CE967A, 0xDD7E, 0x4FFC, {0x9E, 0xE7, 0x81, 0x0C, 0xF0, 0x47, 0x08, 0x80}};

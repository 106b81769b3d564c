// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Event groups and protocols of the firmware's boot flow that the board
// watches (the ready-to-boot group, which the driver uses too, is in the
// facts file, BoardFacts.h).
#pragma once
#include <Uefi/UefiBaseType.h>

// Signalled by the boot manager once every PCI root bridge is connected,
// before consoles are connected and before any boot option runs.
inline constexpr EFI_GUID EndOfDxeEventGroupGuid = {
    0x02CE967A, 0xDD7E, 0x4FFC, {0x9E, 0xE7, 0x81, 0x0C, 0xF0, 0x47, 0x08, 0x80}};

// Installed by the shell on its own image handle when it starts.
inline constexpr EFI_GUID ShellProtocolGuid = {
    0x6302D008, 0x7F9B, 0x4F30, {0x87, 0xAC, 0x60, 0xC9, 0xFE, 0xF5, 0xDA, 0x4E}};

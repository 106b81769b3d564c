// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Event groups and protocols of the firmware's boot flow that the board
// watches (the ready-to-boot group, which the driver uses too, is in the
// facts file, BoardFacts.h).
#pragma once
#include <Guid/EventGroup.h> // end of DXE: EfiEndOfDxeEventGroupGuid
#include <Uefi/UefiBaseType.h>

// Installed by the shell on its own image handle when it starts.
inline constexpr EFI_GUID ShellProtocolGuid = {
    0x6302D008, 0x7F9B, 0x4F30, {0x87, 0xAC, 0x60, 0xC9, 0xFE, 0xF5, 0xDA, 0x4E}};

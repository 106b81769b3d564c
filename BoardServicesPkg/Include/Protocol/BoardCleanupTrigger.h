/** @file
  The clean-up trigger that the platform installs once its SMBIOS table is
  complete and may be trimmed. The protocol has no members: BoardServicesDxe
  only waits for its installation, and then, on the board variant that asks
  for it, removes SMBIOS structures through the SMBIOS editing protocol
  (Protocol/BoardSmbiosEdit.h). Install it with any interface pointer (NULL
  will do). This package's BoardCleanupTriggerDxe installs it once, when the
  end-of-DXE event group is signalled.

  Copyright (c) 2026 - 2027, BoardServicesDxe developers. All rights reserved.<BR>

  SPDX-License-Identifier: BSD-2-Clause-Patent
**/

#pragma once

#define BOARD_CLEANUP_TRIGGER_PROTOCOL_GUID \
  { 0xDBC9FD21, 0xFAD8, 0x45B0, { 0x9E, 0x78, 0x27, 0x15, 0x88, 0x67, 0xCC, 0x93 } }

extern EFI_GUID  gBoardCleanupTriggerProtocolGuid;

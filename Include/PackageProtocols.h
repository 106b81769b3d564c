// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The integrator's package's protocols (BoardServicesPkg/Include/Protocol) as the
// driver, the host runtime, board-check and the board compile them: the package's
// own C headers over our base types, each GUID as a constant made from the
// header's macro, and each layout pinned, so that a change to a header the
// integrators compile stops our build too.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <Protocol/BoardCleanupTrigger.h>
#include <Protocol/BoardRegisterAccess.h>
#include <Protocol/BoardServices.h>
#include <Protocol/BoardSetupItemHide.h>
#include <Protocol/BoardSmbiosEdit.h>

// Constants rather than the headers' gXxxGuid variables: those are writable
// data, which the image keeps out of its file bytes.
inline constexpr EFI_GUID BoardServicesProtocolGuid = BOARD_SERVICES_PROTOCOL_GUID;
inline constexpr EFI_GUID RegisterAccessProtocolGuid = BOARD_REGISTER_ACCESS_PROTOCOL_GUID;
inline constexpr EFI_GUID SetupItemHideProtocolGuid = BOARD_SETUP_ITEM_HIDE_PROTOCOL_GUID;
inline constexpr EFI_GUID SmbiosEditProtocolGuid = BOARD_SMBIOS_EDIT_PROTOCOL_GUID;
inline constexpr EFI_GUID CleanupTriggerProtocolGuid = BOARD_CLEANUP_TRIGGER_PROTOCOL_GUID;

// Consumers call every member by position.
static_assert(__builtin_offsetof(BOARD_SERVICES_PROTOCOL, Entry3) == 3 * 8);
static_assert(__builtin_offsetof(BOARD_SERVICES_PROTOCOL, GetOnboardLanAddresses) == 4 * 8);
static_assert(sizeof(BOARD_SERVICES_PROTOCOL) == 11 * 8);
static_assert(BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET == 3 && BOARD_SERVICES_LAN_RECORD_SIZE == 7);

static_assert(sizeof(BOARD_REGISTER_ADDRESS) == 16);
static_assert(__builtin_offsetof(BOARD_REGISTER_ACCESS_PROTOCOL, GetRegisterAddress) == 3 * 8);
static_assert(__builtin_offsetof(BOARD_SETUP_ITEM_HIDE_PROTOCOL, HideItem) == 0);
static_assert(__builtin_offsetof(BOARD_SMBIOS_EDIT_PROTOCOL, DeleteStructure) == 6 * 8);
static_assert(__builtin_offsetof(BOARD_SMBIOS_EDIT_PROTOCOL, ReadStructureByType) == 8 * 8);

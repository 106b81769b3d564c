// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Board services published by this driver. Consumers call the entries by
// position; no entry takes a pointer to the table.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr EFI_GUID BoardServicesProtocolGuid = {
    0x6B588D7C, 0xC72E, 0x4A78, {0x88, 0x58, 0x77, 0xE1, 0xDA, 0x8F, 0xC7, 0xF7}};

// One onboard network function as reported by entry 4.
struct LanAddressRecord {
  UINT8 Present;    // 1 when the function answered configuration reads
  UINT8 Address[6]; // address-low (4 bytes) then address-high (2 bytes)
};
static_assert(sizeof(LanAddressRecord) == 7);
// Entry 4 writes the function-0 record this far into its first buffer, so the
// first buffer holds LanFirstRecordOffset + LanRecordSize bytes.
inline constexpr UINTN LanFirstRecordOffset = 3;
inline constexpr UINTN LanRecordSize = sizeof(LanAddressRecord);

using BOARD_SERVICES_FALSE_STUB = BOOLEAN(EFIAPI *)();
using BOARD_SERVICES_ZERO_STUB = UINTN(EFIAPI *)();

/// Reports the two onboard network functions' MAC addresses.
/// Writes the function-0 record at First + 3 (First[0..2] untouched) and the
/// function-1 record at Second. First must have 10 writable bytes, Second 7.
/// Before the lookup it checks the uplink link speed and may reset the platform.
/// Always returns EFI_SUCCESS.
using BOARD_SERVICES_GET_LAN_ADDRESSES = EFI_STATUS(EFIAPI *)(UINT8 *First, UINT8 *Second);

struct BoardServicesProtocol {
  BOARD_SERVICES_FALSE_STUB Entry0; // answers FALSE
  BOARD_SERVICES_ZERO_STUB Entry1;  // answers 0
  BOARD_SERVICES_FALSE_STUB Entry2; // answers FALSE
  VOID *Entry3;                     // empty: must not be called
  BOARD_SERVICES_GET_LAN_ADDRESSES GetOnboardLanAddresses;
  BOARD_SERVICES_FALSE_STUB Entry5; // answers FALSE
  BOARD_SERVICES_ZERO_STUB Entry6;  // answers 0
  BOARD_SERVICES_ZERO_STUB Entry7;  // answers 0
  VOID *Reserved[3];                // always null; not for consumers
};
static_assert(__builtin_offsetof(BoardServicesProtocol, GetOnboardLanAddresses) == 4 * 8);
static_assert(sizeof(BoardServicesProtocol) == 11 * 8);

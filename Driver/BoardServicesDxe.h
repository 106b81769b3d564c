// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Routines shared between the driver's own files.
#pragma once
#include <PackageProtocols.h>
#include <Uefi/UefiTables.h>

#include "SetupItemTable.h"

extern "C" EFI_STATUS EFIAPI ModuleEntryPoint(EFI_HANDLE ImageHandle,
                                              EFI_SYSTEM_TABLE *SystemTable);

// Load sequence. Start-up fails with EFI_NOT_FOUND, touching nothing, when the
// PCD protocol (the configuration tokens) or the register-access protocol is missing.
EFI_STATUS RunStartupSequence(EFI_SYSTEM_TABLE *SystemTable);
EFI_STATUS BoardDriverEntry();
VOID EFIAPI OnReadyToBoot(EFI_EVENT Event, VOID *Context);

// Board services protocol.
using BdfWord = UINT16; // bus 8-15, device 3-7, function 0-2
extern const BOARD_SERVICES_PROTOCOL BoardServicesTable;
EFI_HANDLE PublishBoardServices(); // the new handle, or null when not installed
EFI_STATUS EFIAPI GetOnboardLanAddresses(UINT8 *First, UINT8 *Second);
EFI_STATUS ReadLanFunction(BdfWord Bdf, UINT8 *Record);
VOID CheckUplinkSpeed();

// The LAN bridge locator (token 96): the bridge's location in bits 0-15, a
// byte index into a bus set in bits 16-19, the bus-set selector in 20-23.
// Exposed for the host tools, which explain a run with the driver's own
// decoding; in the image they fold into the query.
struct DecodedLanLocator {
  BdfWord Bridge;
  UINT8 Index;
  UINT8 Selector;
};
DecodedLanLocator DecodeLanLocator(UINT32 Locator);
bool SelectorNamesBusSet(UINT8 Selector); // 1 to 4
// A bus set is read only when both the selector and the byte index are valid;
// otherwise the bridge is the locator's own low 16 bits.
bool NamesBusSet(const DecodedLanLocator &Locator);
// Bit 56 with byte index 1: the bus comes from AlternateBusByte, and below 4
// in bits 48-55 devices 0/2 and 1/3 swap.
bool AlternateBusSetLayout(UINT64 Set, UINT8 Index);
inline constexpr UINT8 AlternateBusByte = 3;
BdfWord RebaseLanBridge(const DecodedLanLocator &Locator, UINT64 Set);

// Setup item suppression.
VOID EFIAPI OnSetupItemProtocol(EFI_EVENT Event, VOID *Context);
VOID HideAbsentSetupItems(BOARD_SETUP_ITEM_HIDE_PROTOCOL *Protocol);

// SMBIOS clean-up.
VOID EFIAPI OnCleanupTrigger(EFI_EVENT Event, VOID *Context);

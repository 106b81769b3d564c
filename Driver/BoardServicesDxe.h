// Routines shared between the driver's own files.
#pragma once
#include <Protocol/BoardServices.h>
#include <Protocol/SetupItemHide.h>
#include <Uefi/UefiSpec.h>

extern "C" EFI_STATUS EFIAPI ModuleEntryPoint(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

// Load sequence. Start-up fails with EFI_NOT_FOUND, touching nothing, when the
// configuration database or the register-access protocol is missing.
EFI_STATUS RunStartupSequence(EFI_SYSTEM_TABLE *SystemTable);
EFI_STATUS BoardDriverEntry();
VOID EFIAPI OnReadyToBoot(EFI_EVENT Event, VOID *Context);

// Board services protocol.
using BdfWord = UINT16; // bus 8-15, device 3-7, function 0-2
extern const BoardServicesProtocol BoardServicesTable;
EFI_HANDLE PublishBoardServices(); // the new handle, or null when not installed
EFI_STATUS EFIAPI GetOnboardLanAddresses(UINT8 *First, UINT8 *Second);
EFI_STATUS ReadLanFunction(BdfWord Bdf, UINT8 *Record);
VOID CheckUplinkSpeed();

// Setup item suppression.
struct SetupItemRow {
  UINT16 Token;
  UINT16 ItemId;
};
inline constexpr UINTN SetupItemCount = 28;
extern const SetupItemRow SetupItemTable[SetupItemCount];
VOID EFIAPI OnSetupItemProtocol(EFI_EVENT Event, VOID *Context);
VOID HideAbsentSetupItems(SetupItemHideProtocol *Protocol);

// SMBIOS clean-up.
VOID EFIAPI OnCleanupTrigger(EFI_EVENT Event, VOID *Context);

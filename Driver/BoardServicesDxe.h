// Routines shared between the driver's own files.
#pragma once
#include <Protocol/BoardServices.h>
#include <Protocol/SetupItemHide.h>
#include <Uefi/UefiTables.h>

extern "C" EFI_STATUS EFIAPI ModuleEntryPoint(EFI_HANDLE ImageHandle,
                                              EFI_SYSTEM_TABLE *SystemTable);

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
// One row packed into 16 bits to keep the image small: the token in bits 0-8,
// the item's distance from the first setup item in bits 9-15.
void RowDoesNotFit();
struct SetupItemRow {
  static constexpr UINT16 FirstItem = 1445;
  UINT16 Packed;
  consteval SetupItemRow(UINT16 TokenNumber, UINT16 Item)
      : Packed(static_cast<UINT16>(TokenNumber | ((Item - FirstItem) << 9))) {
    if (TokenNumber > 0x1FF || Item < FirstItem || Item - FirstItem > 0x7F) {
      RowDoesNotFit(); // not constexpr: a row that does not fit fails to compile
    }
  }
  constexpr UINT16 Token() const { return Packed & 0x1FF; }
  constexpr UINT16 ItemId() const { return static_cast<UINT16>(FirstItem + (Packed >> 9)); }
};
inline constexpr UINTN SetupItemCount = 28;
extern const SetupItemRow SetupItemTable[SetupItemCount];
VOID EFIAPI OnSetupItemProtocol(EFI_EVENT Event, VOID *Context);
VOID HideAbsentSetupItems(SetupItemHideProtocol *Protocol);

// SMBIOS clean-up.
VOID EFIAPI OnCleanupTrigger(EFI_EVENT Event, VOID *Context);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
/* A consumer of the package, written as an EDK2 module would be: <Uefi.h> (the test side's
   stand-in), then the package's headers, and the protocol located by the GUID's C name, whose
   definition the build made from the DEC. Built as C11; the host test runs it against the
   driver's own sources. It also describes each header's layout as C11 lays it out, for the test
   to hold against the facts. */
#include <Uefi.h>

#include <Protocol/BoardCleanupTrigger.h>
#include <Protocol/BoardRegisterAccess.h>
#include <Protocol/BoardServices.h>
#include <Protocol/BoardSetupItemHide.h>
#include <Protocol/BoardSmbiosEdit.h>

#include "Consumer.h"

void ConsumerQueryLanAddresses(void *SystemTable, ConsumerResult *Result) {
  EFI_BOOT_SERVICES *BootServices = ((EFI_SYSTEM_TABLE *)SystemTable)->BootServices;
  BOARD_SERVICES_PROTOCOL *Services = NULL;
  UINT8 First[BOARD_SERVICES_LAN_FIRST_BUFFER_SIZE];
  UINT8 Second[BOARD_SERVICES_LAN_SECOND_BUFFER_SIZE];
  UINTN Index;

  for (Index = 0; Index < sizeof(First); Index++) {
    First[Index] = ConsumerFill;
  }
  for (Index = 0; Index < sizeof(Second); Index++) {
    Second[Index] = ConsumerFill;
  }
  Result->LocateStatus =
      BootServices->LocateProtocol(&gBoardServicesProtocolGuid, NULL, (VOID **)&Services);
  if (EFI_ERROR(Result->LocateStatus) || Services == NULL) {
    return;
  }
  Result->CallStatus = Services->GetOnboardLanAddresses(First, Second);
  {
    const UINT8 *Records[2] = {First + BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET, Second};
    UINTN Function;
    for (Function = 0; Function < 2; Function++) {
      Result->Present[Function] = Records[Function][0];
      for (Index = 0; Index < 6; Index++) {
        Result->Address[Function][Index] = Records[Function][1 + Index];
      }
    }
  }
  for (Index = 0; Index < sizeof(Result->FirstHead); Index++) {
    Result->FirstHead[Index] = First[Index];
  }
}

#define MEMBER(Type, Field)                                                                        \
  { #Field, OFFSET_OF(Type, Field) }

static const EFI_GUID BoardServicesGuid = BOARD_SERVICES_PROTOCOL_GUID;
static const EFI_GUID RegisterAccessGuid = BOARD_REGISTER_ACCESS_PROTOCOL_GUID;
static const EFI_GUID SetupItemHideGuid = BOARD_SETUP_ITEM_HIDE_PROTOCOL_GUID;
static const EFI_GUID SmbiosEditGuid = BOARD_SMBIOS_EDIT_PROTOCOL_GUID;
static const EFI_GUID CleanupTriggerGuid = BOARD_CLEANUP_TRIGGER_PROTOCOL_GUID;

static const ConsumerMember BoardServicesMembers[] = {
    MEMBER(BOARD_SERVICES_PROTOCOL, Entry0),
    MEMBER(BOARD_SERVICES_PROTOCOL, Entry1),
    MEMBER(BOARD_SERVICES_PROTOCOL, Entry2),
    MEMBER(BOARD_SERVICES_PROTOCOL, Entry3),
    MEMBER(BOARD_SERVICES_PROTOCOL, GetOnboardLanAddresses),
    MEMBER(BOARD_SERVICES_PROTOCOL, Entry5),
    MEMBER(BOARD_SERVICES_PROTOCOL, Entry6),
    MEMBER(BOARD_SERVICES_PROTOCOL, Entry7),
    MEMBER(BOARD_SERVICES_PROTOCOL, Reserved),
};
static const ConsumerMember RegisterAccessMembers[] = {
    MEMBER(BOARD_REGISTER_ACCESS_PROTOCOL, GetRegisterAddress),
};
static const ConsumerMember SetupItemHideMembers[] = {
    MEMBER(BOARD_SETUP_ITEM_HIDE_PROTOCOL, HideItem),
};
static const ConsumerMember SmbiosEditMembers[] = {
    MEMBER(BOARD_SMBIOS_EDIT_PROTOCOL, DeleteStructure),
    MEMBER(BOARD_SMBIOS_EDIT_PROTOCOL, ReadStructureByType),
};

#define COUNT(Array) (unsigned)(sizeof(Array) / sizeof((Array)[0]))

const ConsumerLayout ConsumerLayouts[] = {
    {"Protocol/BoardServices.h", &BoardServicesGuid, &gBoardServicesProtocolGuid,
     sizeof(BOARD_SERVICES_PROTOCOL), BoardServicesMembers, COUNT(BoardServicesMembers)},
    {"Protocol/BoardRegisterAccess.h", &RegisterAccessGuid, &gBoardRegisterAccessProtocolGuid,
     sizeof(BOARD_REGISTER_ACCESS_PROTOCOL), RegisterAccessMembers, COUNT(RegisterAccessMembers)},
    {"Protocol/BoardSetupItemHide.h", &SetupItemHideGuid, &gBoardSetupItemHideProtocolGuid,
     sizeof(BOARD_SETUP_ITEM_HIDE_PROTOCOL), SetupItemHideMembers, COUNT(SetupItemHideMembers)},
    {"Protocol/BoardSmbiosEdit.h", &SmbiosEditGuid, &gBoardSmbiosEditProtocolGuid,
     sizeof(BOARD_SMBIOS_EDIT_PROTOCOL), SmbiosEditMembers, COUNT(SmbiosEditMembers)},
    {"Protocol/BoardCleanupTrigger.h", &CleanupTriggerGuid, &gBoardCleanupTriggerProtocolGuid, 0,
     NULL, 0},
};
const unsigned ConsumerLayoutCount = COUNT(ConsumerLayouts);

const ConsumerSizes ConsumerHeaderSizes = {
    BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET, BOARD_SERVICES_LAN_RECORD_SIZE,
    BOARD_SERVICES_LAN_FIRST_BUFFER_SIZE,   BOARD_SERVICES_LAN_SECOND_BUFFER_SIZE,
    sizeof(BOARD_REGISTER_ADDRESS),         BOARD_REGISTER_ACCESS_PCI_CONFIG,
};

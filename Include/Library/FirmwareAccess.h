// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Driver-wide firmware pointers and the configuration-database accessor.
#pragma once
#include <PackageProtocols.h>
#include <Protocol/Pcd.h>
#include <Uefi/UefiTables.h>

// All null until start-up sets them; kept until boot services end.
extern EFI_BOOT_SERVICES *DriverBootServices;
extern PCD_PROTOCOL *PcdInterface;
extern BOARD_REGISTER_ACCESS_PROTOCOL *RegisterAccess;
extern UINT64 PcieConfigBase;

// The cached configuration-token database, located on first use. Returns null when
// it cannot be found; the next call then tries again.
PCD_PROTOCOL *GetPcdInterface();

// Creates a TPL_CALLBACK signal event for Notify and registers it for
// installations of Protocol. Returns the creation failure as is, or else the
// registration status; *Event is the created event, or null.
EFI_STATUS ArmProtocolNotify(const EFI_GUID *Protocol, EFI_EVENT_NOTIFY Notify, EFI_EVENT *Event);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A setup component that keeps every hide request it receives. Two instances
// exist so that a caller can tell which one a request went to: the protocol's
// entry gets no pointer to its own table, so each instance has its own entry.
// Its host twin, for the tests and board-check: HostRuntimeLib/HostSetupItemRecorder.
#pragma once
#include <PackageProtocols.h>
#include <Uefi/UefiTables.h>

inline constexpr UINTN SetupItemInstances = 2;
inline constexpr UINTN SetupItemFormLength = 32;

struct SetupItemRequest {
  UINT8 Instance; // which instance's entry was called
  UINT16 ItemId;
  CHAR8 Form[SetupItemFormLength]; // copied, always zero-terminated
};

void BoardSetupItemRecorderInit(EFI_BOOT_SERVICES *BootServices);

// Installs or uninstalls instance Instance on its own handle.
EFI_STATUS BoardSetupItemRecorderInstall(UINTN Instance);
EFI_STATUS BoardSetupItemRecorderUninstall(UINTN Instance);

UINTN SetupItemRequestCount();                           // including those past the log's capacity
const SetupItemRequest *SetupItemRequestAt(UINTN Index); // null past the log
void BoardSetupItemRecorderClear();

// Told of each request as it arrives, after it is logged. Null: nobody.
using SetupItemObserver = void (*)(const SetupItemRequest &Request);
void BoardSetupItemRecorderObserve(SetupItemObserver Observer);

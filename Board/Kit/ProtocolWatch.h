// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A watch on a protocol's installations: Notify runs at TPL_CALLBACK each time
// it is installed. Written once for the platform driver and the kit.
#pragma once
#include <Uefi/UefiTables.h>

// The event is closed again when the registration fails, so nothing is left
// armed that can never be signalled.
EFI_STATUS WatchProtocol(EFI_BOOT_SERVICES *BootServices, const EFI_GUID &Protocol,
                         EFI_EVENT_NOTIFY Notify, VOID **Registration);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Protocol-installation watches. A file of their own: a file that reacts to a
// protocol then depends on this one, not on the driver's entry.
#pragma once
#include <Uefi/UefiTables.h>

// Waits for installations of Protocol: Notify runs at TPL_CALLBACK.
EFI_STATUS NotifyOnInstall(const EFI_GUID &Protocol, EFI_EVENT_NOTIFY Notify, VOID **Registration);

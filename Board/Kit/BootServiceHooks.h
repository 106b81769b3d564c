// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Watches calls into boot services by swapping entries of the firmware's own
// table: everyone who keeps a pointer to the table, the driver included, then
// calls through the swapped entries. The table's checksum covers its entries,
// so every swap is sealed with a fresh one.
// Its host twin, which logs every call instead: the tests' FakeBootServices.
#pragma once
#include <Uefi/UefiTables.h>

// Saves Table as the firmware has it in *Firmware, then puts each non-null
// entry of Hooks in its place.
void HookBootServices(EFI_BOOT_SERVICES *Table, const EFI_BOOT_SERVICES &Hooks,
                      EFI_BOOT_SERVICES *Firmware);

// Puts the firmware's entry back wherever Hooks has one.
void UnhookBootServices(EFI_BOOT_SERVICES *Table, const EFI_BOOT_SERVICES &Hooks,
                        const EFI_BOOT_SERVICES &Firmware);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "BootServiceHooks.h"

namespace {

// Every entry after the header is one pointer.
constexpr UINTN EntryCount =
    (sizeof(EFI_BOOT_SERVICES) - sizeof(EFI_TABLE_HEADER)) / sizeof(VOID *);
static_assert(sizeof(EFI_TABLE_HEADER) + EntryCount * sizeof(VOID *) == sizeof(EFI_BOOT_SERVICES));

VOID **Entries(EFI_BOOT_SERVICES *Table) {
  return reinterpret_cast<VOID **>(reinterpret_cast<UINT8 *>(Table) + sizeof(EFI_TABLE_HEADER));
}

VOID *const *Entries(const EFI_BOOT_SERVICES &Table) {
  return reinterpret_cast<VOID *const *>(reinterpret_cast<const UINT8 *>(&Table) +
                                         sizeof(EFI_TABLE_HEADER));
}

// Copies From's entries into Table where Hooks has one, then seals Table.
void Swap(EFI_BOOT_SERVICES *Table, const EFI_BOOT_SERVICES &Hooks, const EFI_BOOT_SERVICES &From,
          const EFI_BOOT_SERVICES &Firmware) {
  VOID **To = Entries(Table);
  for (UINTN I = 0; I < EntryCount; I++) {
    if (Entries(Hooks)[I] != nullptr) {
      To[I] = Entries(From)[I];
    }
  }
  // The checksum is computed with its own field zeroed, as UEFI specifies. The call goes through
  // the saved copy, so a hook on CalculateCrc32 is not entered from here.
  Table->Hdr.CRC32 = 0;
  UINT32 Crc = 0;
  if (!EFI_ERROR(Firmware.CalculateCrc32(Table, Table->Hdr.HeaderSize, &Crc))) {
    Table->Hdr.CRC32 = Crc;
  }
}

} // namespace

void HookBootServices(EFI_BOOT_SERVICES *Table, const EFI_BOOT_SERVICES &Hooks,
                      EFI_BOOT_SERVICES *Firmware) {
  *Firmware = *Table;
  Swap(Table, Hooks, Hooks, *Firmware);
}

void UnhookBootServices(EFI_BOOT_SERVICES *Table, const EFI_BOOT_SERVICES &Hooks,
                        const EFI_BOOT_SERVICES &Firmware) {
  Swap(Table, Hooks, Firmware, Firmware);
}

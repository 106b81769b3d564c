// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// PCI I/O protocol, installed by the PCI bus driver on every function it
// enumerates. Only the location query is typed: its handle is what
// DisconnectController needs.
#pragma once
#include <Uefi/UefiTables.h>

inline constexpr EFI_GUID PciIoProtocolGuid = {
    0x4CF5B200, 0x68B8, 0x4CA5, {0x9E, 0xEC, 0xB2, 0x3E, 0x3F, 0x50, 0x02, 0x9A}};

struct EFI_PCI_IO_PROTOCOL {
  // PollMem, PollIo, Mem.Read/Write, Io.Read/Write, Pci.Read/Write, CopyMem,
  // Map, Unmap, AllocateBuffer, FreeBuffer, Flush.
  VOID *Before[14];
  EFI_STATUS(EFIAPI *GetLocation)
  (EFI_PCI_IO_PROTOCOL *This, UINTN *Segment, UINTN *Bus, UINTN *Device, UINTN *Function);
};
static_assert(__builtin_offsetof(EFI_PCI_IO_PROTOCOL, GetLocation) == 14 * 8);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The DXE core's services table, found in the configuration table. Only the
// dispatcher services are typed; the memory and I/O space services stay slots.
#pragma once
#include <Uefi/UefiTables.h>

inline constexpr EFI_GUID DxeServicesTableGuid = {
    0x05AD34BA, 0x6F02, 0x4214, {0x95, 0x2E, 0x4D, 0xA0, 0x39, 0x8E, 0x2B, 0xB9}};
inline constexpr UINT64 DxeServicesSignature = 0x565245535F455844; // "DXE_SERV"

struct EFI_DXE_SERVICES {
  EFI_TABLE_HEADER Hdr;
  VOID *SpaceServices[13];
  EFI_STATUS(EFIAPI *Dispatch)();
  VOID *Schedule;
  VOID *Trust;
  EFI_STATUS(EFIAPI *ProcessFirmwareVolume)
  (const VOID *FirmwareVolumeHeader, UINTN Size, EFI_HANDLE *FirmwareVolumeHandle);
  VOID *SetMemorySpaceCapabilities;
};
static_assert(__builtin_offsetof(EFI_DXE_SERVICES, Dispatch) == 24 + 8 * 13);
static_assert(__builtin_offsetof(EFI_DXE_SERVICES, ProcessFirmwareVolume) == 24 + 8 * 16);

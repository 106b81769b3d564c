// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// ACPI table headers needed to find the memory-mapped configuration space.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr EFI_GUID Acpi20TableGuid = {
    0x8868E871, 0xE4F1, 0x11D3, {0xBC, 0x22, 0x00, 0x80, 0xC7, 0x3C, 0x88, 0x81}};

#pragma pack(push, 1)
struct AcpiRsdp {
  CHAR8 Signature[8]; // "RSD PTR "
  UINT8 Checksum;
  CHAR8 OemId[6];
  UINT8 Revision;
  UINT32 RsdtAddress;
  UINT32 Length;
  UINT64 XsdtAddress;
};
struct AcpiTableHeader {
  CHAR8 Signature[4];
  UINT32 Length;
  UINT8 Revision;
  UINT8 Checksum;
  CHAR8 OemId[6];
  CHAR8 OemTableId[8];
  UINT32 OemRevision;
  UINT32 CreatorId;
  UINT32 CreatorRevision;
};
// One allocation of the MCFG table, after its header and 8 reserved bytes.
struct AcpiMcfgAllocation {
  UINT64 BaseAddress;
  UINT16 Segment;
  UINT8 StartBus;
  UINT8 EndBus;
  UINT32 Reserved;
};
#pragma pack(pop)
static_assert(__builtin_offsetof(AcpiRsdp, XsdtAddress) == 24);
static_assert(sizeof(AcpiTableHeader) == 36);
static_assert(sizeof(AcpiMcfgAllocation) == 16);
inline constexpr UINTN AcpiMcfgFirstAllocation = sizeof(AcpiTableHeader) + 8;

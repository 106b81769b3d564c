// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Leaf hardware and memory primitives. The hardware accessors live in a file
// of their own, the one piece a host build replaces with a model.
#pragma once
#include <Uefi/UefiBaseType.h>

VOID PortWrite8(UINT16 Port, UINT8 Value);

UINT8 MmioRead8(UINTN Address);
UINT16 MmioRead16(UINTN Address);
UINT32 MmioRead32(UINTN Address);
VOID MmioWrite8(UINTN Address, UINT8 Value);
VOID MmioWrite16(UINTN Address, UINT16 Value);

// Sets Length bytes at Buffer to Value; returns Buffer.
VOID *FillMemory(VOID *Buffer, UINTN Length, UINT8 Value);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The package's named PCDs, read through PI's PCD protocol. A token is read
// only once the protocol's own enumeration has shown it in the package's token
// space at the size asked for: a platform's database asserts or reads out of
// bounds for a token it lacks, and a token of another size is another PCD.
#pragma once
#include <Protocol/PiPcd.h>
#include <Uefi/UefiTables.h>

// What the DEC gives a PCD of this size (in bytes) that the platform did not
// set: every 32-bit PCD is a resource locator, and an unset locator means the
// resource is absent; every other PCD is 0.
inline constexpr UINT32 NamedPcdAbsentLocator = 0x88888888;
constexpr UINT64 NamedPcdDefault(UINTN Size) { return Size == 4 ? NamedPcdAbsentLocator : 0; }

// Token Number of the package's token space at Size bytes (1, 4 or 8), or
// NamedPcdDefault(Size) when the protocol, the space or the token is missing,
// or the token has another size.
UINT64 NamedPcdRead(EFI_BOOT_SERVICES *BootServices, UINTN Number, UINTN Size);

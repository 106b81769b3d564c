// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The register-access protocol over the platform's memory-mapped PCI Express
// configuration space, whose base is the named PCD PcdPcieConfigBase.
#pragma once
#include <PackageProtocols.h>
#include <Uefi/UefiTables.h>

// The address of the register a request names: the base plus word 0, which
// packs bus, device, function and register as an ECAM offset. 0 for a request
// it cannot serve: an access class other than PCI configuration (word 2),
// another segment (word 1), a non-zero word 3, or bits 28-31 of word 0 set.
UINTN RegisterAccessAddress(UINT64 ConfigBase, const BOARD_REGISTER_ADDRESS &Request);

// Reads the base and installs the protocol on a new handle. Installs nothing
// and returns EFI_NOT_FOUND when the base is 0 (the PCD unset): the driver
// then never starts, rather than touching memory at address 0.
EFI_STATUS RegisterAccessInstall(EFI_BOOT_SERVICES *BootServices);

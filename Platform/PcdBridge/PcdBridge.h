// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The bridge between the driver's numbered reads and the package's named
// PCDs. The driver reads PCD_PROTOCOL's Get8/Get32/Get64 by token number; a
// platform numbers its own PCDs, so those numbers name other PCDs there. The
// bridge puts a copy of the platform's table on the protocol's own handle
// (every later look-up finds it) whose three reads answer the driver's image
// from the package's token space, the same number there, and pass every other
// caller on to the platform's own database.
#pragma once
#include <Protocol/Pcd.h>
#include <Uefi/UefiTables.h>

// Starts watching for the driver's image and puts the bridge's table in
// place. EFI_NOT_FOUND when the platform has no PCD protocol.
EFI_STATUS PcdBridgeInstall(EFI_BOOT_SERVICES *BootServices);

// Where the driver's image sits, once its loaded-image record appeared
// (Platform/PcdBridge/DriverImage.cpp); the bridge answers calls returning
// into it.
EFI_STATUS WatchForDriverImage(EFI_BOOT_SERVICES *BootServices);
bool ReturnsIntoDriver(UINTN ReturnAddress);

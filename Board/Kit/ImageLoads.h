// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Images as the firmware loads them: its loaded-image record is installed
// before the image's entry runs, so a notification on those installations
// sees each image (where it sits, which file it came from) whatever its entry
// then does.
#pragma once
#include <Uefi/UefiTables.h>

#include "Uefi/LoadedImage.h"

// Told of each image; returns false when it has seen all it wanted.
using ImageLoaded = bool (*)(EFI_HANDLE Image, const EFI_LOADED_IMAGE_PROTOCOL *Loaded);

// Calls OnImage at TPL_CALLBACK for every loaded-image record installed from
// now on, until it returns false. One watch at a time.
EFI_STATUS WatchImageLoads(EFI_BOOT_SERVICES *BootServices, ImageLoaded OnImage);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Device-path nodes. Drivers started from a firmware volume carry a file path
// of one media node, sub-type "firmware file", holding the file's name GUID,
// relative to the volume that is the image's device.
#pragma once
#include <Uefi/UefiBaseType.h>

struct DevicePathNode {
  UINT8 Type;
  UINT8 SubType;
  UINT8 Length[2];
};
inline constexpr UINT8 MediaDevicePathType = 4;
inline constexpr UINT8 FirmwareFileSubType = 6;

struct FirmwareFileNode {
  DevicePathNode Header;
  EFI_GUID FileName;
};
static_assert(sizeof(FirmwareFileNode) == 20);

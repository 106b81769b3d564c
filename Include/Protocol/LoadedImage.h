// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Loaded-image protocol: where an image came from and where it sits in
// memory. An image started from a firmware volume carries a file path of one
// media node, sub-type "firmware file", holding the file's name GUID.
#pragma once
#include <Uefi/UefiTables.h>

inline constexpr EFI_GUID LoadedImageProtocolGuid = {
    0x5B1B31A1, 0x9562, 0x11D2, {0x8E, 0x3F, 0x00, 0xA0, 0xC9, 0x69, 0x72, 0x3B}};

struct EFI_LOADED_IMAGE_PROTOCOL {
  UINT32 Revision;
  EFI_HANDLE ParentHandle;
  EFI_SYSTEM_TABLE *SystemTable;
  EFI_HANDLE DeviceHandle;
  EFI_DEVICE_PATH_PROTOCOL *FilePath;
  VOID *Reserved;
  UINT32 LoadOptionsSize;
  VOID *LoadOptions;
  VOID *ImageBase;
  UINT64 ImageSize;
  EFI_MEMORY_TYPE ImageCodeType;
  EFI_MEMORY_TYPE ImageDataType;
  VOID *Unload;
};
static_assert(__builtin_offsetof(EFI_LOADED_IMAGE_PROTOCOL, FilePath) == 32);
static_assert(__builtin_offsetof(EFI_LOADED_IMAGE_PROTOCOL, ImageBase) == 64);
static_assert(__builtin_offsetof(EFI_LOADED_IMAGE_PROTOCOL, ImageSize) == 72);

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

// True when Loaded's file path is the firmware-file node naming File.
inline bool ImageFromFile(const EFI_LOADED_IMAGE_PROTOCOL *Loaded, const EFI_GUID &File) {
  const auto *Node = reinterpret_cast<const FirmwareFileNode *>(Loaded->FilePath);
  return Node != nullptr && Node->Header.Type == MediaDevicePathType &&
         Node->Header.SubType == FirmwareFileSubType &&
         static_cast<UINTN>(Node->Header.Length[0] | Node->Header.Length[1] << 8) >=
             sizeof(FirmwareFileNode) &&
         GuidEqual(Node->FileName, File);
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "UnitFilter.h"

#include "Firmware.h"
#include "Kit/Uefi/LoadedImage.h"
#include "Kit/Uefi/SimpleFileSystem.h"

bool ReadUnitFilter(char (&Buffer)[UnitFilterCapacity]) {
  Buffer[0] = 0;
  EFI_LOADED_IMAGE_PROTOCOL *Self = nullptr;
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *Volume = nullptr;
  EFI_FILE_PROTOCOL *Root = nullptr;
  EFI_FILE_PROTOCOL *File = nullptr;
  // The chain stops at the first failure, so Self and Volume are used only once filled in.
  if (EFI_ERROR(TestBootServices->HandleProtocol(TestImageHandle, &LoadedImageProtocolGuid,
                                                 reinterpret_cast<VOID **>(&Self))) ||
      EFI_ERROR(TestBootServices->HandleProtocol(Self->DeviceHandle, &SimpleFileSystemProtocolGuid,
                                                 reinterpret_cast<VOID **>(&Volume))) ||
      EFI_ERROR(Volume->OpenVolume(Volume, &Root))) {
    return false;
  }
  const bool Opened = !EFI_ERROR(Root->Open(Root, &File, u"units.txt", EFI_FILE_MODE_READ, 0));
  // Leaves a byte for the terminator, so a longer file is cut at 1023.
  UINTN Size = UnitFilterCapacity - 1;
  const bool Read = Opened && !EFI_ERROR(File->Read(File, &Size, Buffer));
  if (Opened) {
    (void)File->Close(File);
  }
  (void)Root->Close(Root);
  Buffer[Read ? Size : 0] = 0;
  return Read;
}

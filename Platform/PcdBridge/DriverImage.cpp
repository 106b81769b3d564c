// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The driver's image, found by its file GUID when the DXE core installs its
// loaded-image record, which it does before the image's entry runs. Every
// load of the file is followed: the latest is the driver's image.
#include "PcdBridge.h"

#include "BoardServicesFile.h" // made from the driver's module description

#include <Protocol/LoadedImage.h>

namespace {

EFI_BOOT_SERVICES *Bs;
VOID *Registration;
UINTN ImageStart;
UINTN ImageSize; // 0 until the image is found

bool Consider(const EFI_LOADED_IMAGE_PROTOCOL *Image) {
  if (Image == nullptr || !ImageFromFile(Image, BoardServicesFileGuid)) {
    return false;
  }
  ImageStart = reinterpret_cast<UINTN>(Image->ImageBase);
  ImageSize = Image->ImageSize;
  return true;
}

VOID EFIAPI OnLoadedImage(EFI_EVENT, VOID *) {
  EFI_LOADED_IMAGE_PROTOCOL *Image = nullptr;
  while (!EFI_ERROR(Bs->LocateProtocol(&LoadedImageProtocolGuid, Registration,
                                       reinterpret_cast<VOID **>(&Image)))) {
    (void)Consider(Image);
  }
}

} // namespace

EFI_STATUS WatchForDriverImage(EFI_BOOT_SERVICES *BootServices) {
  Bs = BootServices;
  ImageStart = ImageSize = 0; // nobody is the driver until its image appears
  EFI_EVENT Event = nullptr;
  EFI_STATUS Status =
      Bs->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnLoadedImage, nullptr, &Event);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  Status = Bs->RegisterProtocolNotify(&LoadedImageProtocolGuid, Event, &Registration);
  if (EFI_ERROR(Status)) {
    (void)Bs->CloseEvent(Event);
  }
  return Status;
}

bool ReturnsIntoDriver(UINTN ReturnAddress) { return ReturnAddress - ImageStart < ImageSize; }

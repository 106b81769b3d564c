// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "ImageLoads.h"
#include "ProtocolWatch.h"

#include "Uefi/DevicePath.h"

namespace {

EFI_BOOT_SERVICES *Bs;
ImageLoaded Told;
VOID *Registration;

VOID EFIAPI OnLoadedImage(EFI_EVENT Event, VOID *) {
  // One signal can stand for several installations, so the handler keeps asking until LocateHandle
  // fails; each success moves on to the next new handle.
  for (;;) {
    EFI_HANDLE Image = nullptr;
    UINTN Size = sizeof(Image);
    if (EFI_ERROR(Bs->LocateHandle(ByRegisterNotify, nullptr, Registration, &Size, &Image))) {
      return;
    }
    EFI_LOADED_IMAGE_PROTOCOL *Loaded = nullptr;
    if (EFI_ERROR(Bs->HandleProtocol(Image, &LoadedImageProtocolGuid,
                                     reinterpret_cast<VOID **>(&Loaded)))) {
      continue;
    }
    if (!Told(Image, Loaded)) {
      (void)Bs->CloseEvent(Event); // nothing more to watch for
      return;
    }
  }
}

} // namespace

EFI_STATUS WatchImageLoads(EFI_BOOT_SERVICES *BootServices, ImageLoaded OnImage) {
  Bs = BootServices;
  Told = OnImage;
  return WatchProtocol(Bs, LoadedImageProtocolGuid, OnLoadedImage, &Registration);
}

// Finds the board services driver's image in memory: the loaded-image record
// that the dispatcher installs names the firmware file it came from.
#include "BoardServicesFile.h" // made from the driver's module description
#include "Chipset.h"
#include "PlatformDxe.h"
#include "PlatformUefi.h"
#include "SerialLog.h"
#include "UefiExtra/LoadedImage.h"

namespace {

UINTN ImageStart;
UINTN ImageEnd; // 0 until the image is found
VOID *Registration;

bool IsDriverFile(const EFI_LOADED_IMAGE_PROTOCOL *Image) {
  const auto *Node = reinterpret_cast<const FirmwareFileNode *>(Image->FilePath);
  return Node != nullptr && Node->Header.Type == MediaDevicePathType &&
         Node->Header.SubType == FirmwareFileSubType &&
         static_cast<UINTN>(Node->Header.Length[0] | Node->Header.Length[1] << 8) >=
             sizeof(FirmwareFileNode) &&
         GuidEqual(Node->FileName, BoardServicesFileGuid);
}

// True when Handle's image is the driver's; records where it sits.
bool Consider(EFI_HANDLE Handle) {
  EFI_LOADED_IMAGE_PROTOCOL *Image = nullptr;
  if (EFI_ERROR(PlatformBootServices->HandleProtocol(Handle, &LoadedImageProtocolGuid,
                                                     reinterpret_cast<VOID **>(&Image))) ||
      !IsDriverFile(Image)) {
    return false;
  }
  ImageStart = reinterpret_cast<UINTN>(Image->ImageBase);
  ImageEnd = ImageStart + Image->ImageSize;
  return true;
}

VOID EFIAPI OnLoadedImage(EFI_EVENT Event, VOID *Context) {
  (void)Context;
  for (;;) {
    EFI_HANDLE Handle = nullptr;
    UINTN Size = sizeof(Handle);
    if (EFI_ERROR(PlatformBootServices->LocateHandle(ByRegisterNotify, nullptr, Registration, &Size,
                                                     &Handle))) {
      return;
    }
    if (Consider(Handle)) {
      const AcpiDecodeState Acpi = ReadAcpiDecode(PlatformEcamBase);
      Log("dispatch: BoardServicesDxe loaded by the dispatcher at 0x%lx, 0x%lx bytes", ImageStart,
          ImageEnd - ImageStart);
      Log("acpi: before its start: base 0x%04x, decode %s", Acpi.Base,
          Acpi.Decoded() ? "on" : "off");
      (void)PlatformBootServices->CloseEvent(Event); // one driver image to find
      return;
    }
  }
}

} // namespace

EFI_STATUS WatchDriverImage() {
  // It cannot have started yet (its register-access protocol comes from us),
  // but say so if the dispatcher thinks otherwise.
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (!EFI_ERROR(PlatformBootServices->LocateHandleBuffer(ByProtocol, &LoadedImageProtocolGuid,
                                                          nullptr, &Count, &Handles))) {
    for (UINTN I = 0; I < Count; I++) {
      if (Consider(Handles[I])) {
        Log("dispatch: BoardServicesDxe was loaded before the platform driver");
      }
    }
    (void)PlatformBootServices->FreePool(Handles);
  }
  return NotifyOnInstall(LoadedImageProtocolGuid, OnLoadedImage, &Registration);
}

bool IsDriverAddress(UINTN Address) { return Address - ImageStart < ImageEnd - ImageStart; }

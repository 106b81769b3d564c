// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Starts the driver with the firmware's LoadImage and StartImage, from the
// image bytes built into this application, under the file path a volume would
// give it (its file's name), by which the PCD bridge knows the driver.
#include "DriverStart.h"

#include "DriverImage.h"
#include "Firmware.h"
#include "Kit/Uefi/LoadedImage.h"

#include <BoardFacts.h>

namespace {

struct FilePath {
  FirmwareFileNode File;
  DevicePathNode End;
};
const FilePath DriverFilePath = {
    {{MediaDevicePathType, FirmwareFileSubType, {sizeof(FirmwareFileNode), 0}},
     Facts::Module::DriverFile},
    {0x7F, 0xFF, {sizeof(DevicePathNode), 0}}}; // the end of the path

} // namespace

void HandOverBoardDriver() {} // nothing reaches the firmware before the load

EFI_STATUS StartBoardDriver(StartedDriver *Out) {
  *Out = {};
  EFI_HANDLE Image = nullptr;
  EFI_STATUS Status = TestBootServices->LoadImage(
      FALSE, TestImageHandle,
      reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(const_cast<FilePath *>(&DriverFilePath)),
      const_cast<UINT8 *>(BoardDriverImage), BoardDriverImageSize, &Image);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  EFI_LOADED_IMAGE_PROTOCOL *Loaded = nullptr;
  Status = TestBootServices->HandleProtocol(Image, &LoadedImageProtocolGuid,
                                            reinterpret_cast<VOID **>(&Loaded));
  if (EFI_ERROR(Status)) {
    (void)TestBootServices->UnloadImage(Image);
    return Status;
  }
  Out->Image = Image;
  Out->Base = reinterpret_cast<UINTN>(Loaded->ImageBase);
  Out->Size = Loaded->ImageSize;
  Out->EntryStatus = TestBootServices->StartImage(Image, nullptr, nullptr);
  return EFI_SUCCESS;
}

const char *BoardDriverStartMethod() { return "LoadImage/StartImage from embedded bytes"; }

// With a count of 0 the loop in RunUnits never touches the null pointer.
const TestUnit *StartMethodUnits(UINTN *Count) {
  *Count = 0;
  return nullptr;
}

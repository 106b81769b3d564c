// Starts the driver as a platform's firmware does: its volume goes to the DXE
// core before the board's platform pieces exist, and the Dispatch that follows
// their installation starts it.
//
// Dispatch does not hand back the entry's status. The firmware unloads an
// image whose entry fails, so the driver's loaded-image record outliving the
// Dispatch that loaded it is taken as success. A notification on loaded-image
// installs finds that record (and the image's base and size) while the image
// is still there, whatever its entry then does.
#include "DriverDispatch.h"
#include "DriverStart.h"

#include "UefiExtra/LoadedImage.h"
#include "DriverVolume.h"
#include "DxeServices.h"
#include "Firmware.h"
#include "ResidentDriver.h"

namespace {

constexpr UINTN PageSize = 4096;

EFI_DXE_SERVICES *Dxe;
DriverHandOver Record;
DispatchPass *Watching; // the pass in progress, or null
VOID *Registration;

EFI_DXE_SERVICES *FindDxeServices() {
  for (UINTN I = 0; I < TestSystemTable->NumberOfTableEntries; I++) {
    const EFI_CONFIGURATION_TABLE &T = TestSystemTable->ConfigurationTable[I];
    if (GuidEqual(T.VendorGuid, DxeServicesTableGuid)) {
      auto *Table = static_cast<EFI_DXE_SERVICES *>(T.VendorTable);
      return Table->Hdr.Signature == DxeServicesSignature ? Table : nullptr;
    }
  }
  return nullptr;
}

void Note(EFI_HANDLE Image) {
  EFI_LOADED_IMAGE_PROTOCOL *Loaded = nullptr;
  if (Watching == nullptr || Image == Watching->Image ||
      EFI_ERROR(TestBootServices->HandleProtocol(Image, &LoadedImageProtocolGuid,
                                                 reinterpret_cast<VOID **>(&Loaded))) ||
      Loaded->DeviceHandle != Record.Volume) {
    return;
  }
  const auto *Path = reinterpret_cast<const FirmwareFileDevicePath *>(Loaded->FilePath);
  Watching->ImagesLoaded++;
  Watching->Image = Image;
  Watching->Base = reinterpret_cast<UINTN>(Loaded->ImageBase);
  Watching->Size = Loaded->ImageSize;
  Watching->NamedByFilePath = Path != nullptr && Path->Type == MediaDevicePathType &&
                              Path->SubType == MediaFirmwareFileSubType &&
                              GuidEqual(Path->File, *Record.File);
}

// Runs as each loaded-image record is installed, before the image's entry.
VOID EFIAPI OnImageLoaded(EFI_EVENT, VOID *) {
  for (;;) {
    EFI_HANDLE Image = nullptr;
    UINTN Size = sizeof(Image);
    if (EFI_ERROR(TestBootServices->LocateHandle(ByRegisterNotify, nullptr, Registration, &Size,
                                                 &Image))) {
      return;
    }
    Note(Image);
  }
}

} // namespace

void HandOverBoardDriver() {
  Record.VolumeStatus = EFI_NOT_FOUND;
  Dxe = FindDxeServices();
  EFI_EVENT Event = nullptr;
  if (Dxe == nullptr ||
      EFI_ERROR(TestBootServices->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnImageLoaded,
                                              nullptr, &Event)) ||
      EFI_ERROR(TestBootServices->RegisterProtocolNotify(&LoadedImageProtocolGuid, Event,
                                                         &Registration))) {
    return;
  }
  // The firmware reads the driver from this copy for as long as it runs, so
  // it is never freed.
  const UINTN Pages = (BoardDriverVolumeSize + PageSize - 1) / PageSize;
  EFI_PHYSICAL_ADDRESS Address = 0;
  Record.VolumeStatus =
      TestBootServices->AllocatePages(AllocateAnyPages, EfiBootServicesData, Pages, &Address);
  if (EFI_ERROR(Record.VolumeStatus)) {
    return;
  }
  auto *Copy = reinterpret_cast<UINT8 *>(Address);
  TestBootServices->CopyMem(Copy, BoardDriverVolume, BoardDriverVolumeSize);
  const UINT16 HeaderLength = *reinterpret_cast<const UINT16 *>(Copy + VolumeHeaderLengthOffset);
  Record.File = reinterpret_cast<const EFI_GUID *>(Copy + ((HeaderLength + 7u) & ~7u));

  // The handle may be set even when the volume is refused; only the status counts.
  EFI_HANDLE Volume = nullptr;
  Record.VolumeStatus = Dxe->ProcessFirmwareVolume(Copy, BoardDriverVolumeSize, &Volume);
  if (EFI_ERROR(Record.VolumeStatus)) {
    return;
  }
  Record.Volume = Volume;
  Record.Held = DispatchWatched();
  Record.HeldPublished = LocateBoardServices() != nullptr;
}

DispatchPass DispatchWatched() {
  DispatchPass Pass = {};
  if (Record.Volume == nullptr) {
    Pass.Status = Record.VolumeStatus;
    return Pass;
  }
  Watching = &Pass;
  Pass.Status = Dxe->Dispatch();
  Watching = nullptr;
  return Pass;
}

const DriverHandOver &DriverHandOverRecord() { return Record; }

EFI_STATUS StartBoardDriver(StartedDriver *Out) {
  *Out = {};
  Record.Start = DispatchWatched();
  Record.Started = true;
  const DispatchPass &Pass = Record.Start;
  if (Pass.ImagesLoaded == 0) {
    return EFI_ERROR(Pass.Status) ? Pass.Status : EFI_NOT_FOUND;
  }
  Out->Image = Pass.Image;
  Out->Base = Pass.Base;
  Out->Size = Pass.Size;
  VOID *Interface = nullptr;
  Out->EntryStatus = EFI_ERROR(TestBootServices->HandleProtocol(Pass.Image, &LoadedImageProtocolGuid,
                                                                &Interface))
                         ? EFI_LOAD_ERROR
                         : EFI_SUCCESS;
  return EFI_SUCCESS;
}

const char *BoardDriverStartMethod() { return "the DXE dispatcher from an embedded firmware volume"; }

const TestUnit *StartMethodUnits(UINTN *Count) {
  static constexpr TestUnit Units[] = {{"dispatch", UnitDispatch}};
  *Count = 1;
  return Units;
}

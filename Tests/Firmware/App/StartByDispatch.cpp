// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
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

#include "DriverVolume.h"
#include "Firmware.h"
#include "Kit/ImageLoads.h"
#include "Kit/Uefi/DxeServices.h"
#include "ResidentDriver.h"

namespace {

constexpr UINTN PageSize = 4096;
// The header length field of a volume header; the first file's header, which
// opens with its name GUID, follows the header 8-byte aligned.
constexpr UINTN VolumeHeaderLengthOffset = 0x30;

EFI_DXE_SERVICES *Dxe;
DriverHandOver Record;
DispatchPass *Watching; // the pass in progress, or null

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

// Runs as each loaded-image record is installed, before the image's entry.
bool Note(EFI_HANDLE Image, const EFI_LOADED_IMAGE_PROTOCOL *Loaded) {
  if (Watching == nullptr || Image == Watching->Image || Loaded->DeviceHandle != Record.Volume) {
    return true;
  }
  Watching->ImagesLoaded++;
  Watching->Image = Image;
  Watching->Base = reinterpret_cast<UINTN>(Loaded->ImageBase);
  Watching->Size = Loaded->ImageSize;
  Watching->NamedByFilePath = ImageFromFile(Loaded, *Record.File);
  return true;
}

} // namespace

void HandOverBoardDriver() {
  Record.VolumeStatus = EFI_NOT_FOUND;
  Dxe = FindDxeServices();
  if (Dxe == nullptr || EFI_ERROR(WatchImageLoads(TestBootServices, Note))) {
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
  Out->EntryStatus =
      EFI_ERROR(TestBootServices->HandleProtocol(Pass.Image, &LoadedImageProtocolGuid, &Interface))
          ? EFI_LOAD_ERROR
          : EFI_SUCCESS;
  return EFI_SUCCESS;
}

const char *BoardDriverStartMethod() {
  return "the DXE dispatcher from an embedded firmware volume";
}

const TestUnit *StartMethodUnits(UINTN *Count) {
  static constexpr TestUnit Units[] = {{"dispatch", UnitDispatch}};
  *Count = 1;
  return Units;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Finds the board services driver's image in memory: the loaded-image record
// that the dispatcher installs names the firmware file it came from.
#include "BoardServicesFile.h" // made from the driver's module description
#include "Chipset.h"
#include "DebugWait.h"
#include "Kit/ImageLoads.h"
#include "Kit/LpcAcpi.h"
#include "ModuleName.h"
#include "PcdBridgeFile.h" // made from the shipped modules' descriptions
#include "PlatformDxe.h"
#include "RegisterAccessFile.h"
#include "SerialLog.h"

namespace {

UINTN ImageStart;
UINTN ImageEnd; // 0 until the image is found

struct Range {
  UINTN Start;
  UINTN End;
  bool Holds(UINTN Address) const { return Address - Start < End - Start; }
};
Range Bridge;
Range Access;

void Note(const EFI_LOADED_IMAGE_PROTOCOL *Image) {
  const UINTN Start = reinterpret_cast<UINTN>(Image->ImageBase);
  if (ImageFromFile(Image, PcdBridgeFileGuid)) {
    Bridge = {Start, Start + Image->ImageSize};
    Log("dispatch: BoardServicesPcdBridgeDxe loaded by the dispatcher at 0x%lx", Start);
  } else if (ImageFromFile(Image, RegisterAccessFileGuid)) {
    Access = {Start, Start + Image->ImageSize};
    Log("dispatch: BoardRegisterAccessDxe loaded by the dispatcher at 0x%lx", Start);
  }
}

// True when Image is the driver's; records where it sits.
bool Consider(const EFI_LOADED_IMAGE_PROTOCOL *Image) {
  if (!ImageFromFile(Image, BoardServicesFileGuid)) {
    return false;
  }
  ImageStart = reinterpret_cast<UINTN>(Image->ImageBase);
  ImageEnd = ImageStart + Image->ImageSize;
  return true;
}

bool OnImage(EFI_HANDLE, const EFI_LOADED_IMAGE_PROTOCOL *Image) {
  if (!Consider(Image)) {
    Note(Image);
    return true;
  }
  const LpcAcpiState Acpi = ReadLpcAcpi(PlatformEcamBase);
  Log("dispatch: BoardServicesDxe loaded by the dispatcher at 0x%lx, 0x%lx bytes", ImageStart,
      ImageEnd - ImageStart);
  // The DXE core's debug log names the module after its CodeView entry;
  // this firmware writes no debug log, so the board says it instead.
  ModuleName Name;
  if (ReadModuleName(static_cast<const UINT8 *>(Image->ImageBase), Image->ImageSize, &Name)) {
    Log("dispatch: its CodeView entry names %s: a debug log calls it %s", Name.Path, Name.Name);
  } else {
    Log("dispatch: its image has no CodeView entry: a debug log gives it no name");
  }
  Log("acpi: before its start: base 0x%04x, decode %s", Acpi.Base, Acpi.Decoded() ? "on" : "off");
  ShowDriverAcpiFunction("before");
  WaitForDebugger(ImageStart); // its entry has not run yet
  return false;                // one driver image to find
}

} // namespace

void ShowDriverAcpiFunction(const char *When) {
  const AcpiFunctionState F = ReadDriverAcpiFunction(PlatformEcamBase);
  Log("acpi: %02x:%02x.%x (%04x:%04x, class %04x) %s its start: register 0x%02x 0x%04x, "
      "register 0x%02x 0x%02x",
      static_cast<UINT32>(DriverAcpiFunction.Bus), static_cast<UINT32>(DriverAcpiFunction.Device),
      static_cast<UINT32>(DriverAcpiFunction.Function), static_cast<UINT32>(F.Vendor),
      static_cast<UINT32>(F.Device), static_cast<UINT32>(F.Class), When,
      static_cast<UINT32>(Facts::Acpi::BaseRegister), static_cast<UINT32>(F.Base),
      static_cast<UINT32>(Facts::Acpi::ControlRegister), static_cast<UINT32>(F.Control));
}

EFI_STATUS WatchDriverImage() {
  // It cannot have started yet (its register access starts after us), but
  // say so if the dispatcher thinks otherwise.
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (!EFI_ERROR(PlatformBootServices->LocateHandleBuffer(ByProtocol, &LoadedImageProtocolGuid,
                                                          nullptr, &Count, &Handles))) {
    for (UINTN I = 0; I < Count; I++) {
      EFI_LOADED_IMAGE_PROTOCOL *Image = nullptr;
      if (!EFI_ERROR(PlatformBootServices->HandleProtocol(Handles[I], &LoadedImageProtocolGuid,
                                                          reinterpret_cast<VOID **>(&Image))) &&
          Consider(Image)) {
        Log("dispatch: BoardServicesDxe was loaded before the platform driver");
      }
    }
    (void)PlatformBootServices->FreePool(Handles);
  }
  return WatchImageLoads(PlatformBootServices, OnImage);
}

bool IsDriverAddress(UINTN Address) { return Address - ImageStart < ImageEnd - ImageStart; }

ShippedModule ShippedModuleAt(UINTN Address) {
  return Bridge.Holds(Address)   ? ShippedModule::Bridge
         : Access.Holds(Address) ? ShippedModule::RegisterAccess
                                 : ShippedModule::None;
}

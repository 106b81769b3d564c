// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The LAN stand-ins are display functions, and the firmware's video driver
// would bind them in the boot manager's phase and clear their memory, planted
// addresses included. The board holds them itself with a driver binding of a
// platform's version, which the firmware tries before any other driver's: it
// opens their PCI I/O BY_DRIVER, so no display driver can, and the addresses
// are still there when the operating system runs.
#include "Kit/Uefi/DriverBinding.h"
#include "Kit/Uefi/PciIo.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

#include <BoardFacts.h>

namespace {

// Versions 0xFFFFFFF0 and up are the platform's own.
constexpr UINT32 PlatformVersion = 0xFFFFFFF0;

// A function below one of the LAN ports, where the board plants an address.
bool IsStandIn(EFI_HANDLE Controller, PciLocation *At) {
  EFI_PCI_IO_PROTOCOL *Io = nullptr;
  if (EFI_ERROR(PlatformBootServices->HandleProtocol(Controller, &PciIoProtocolGuid,
                                                     reinterpret_cast<VOID **>(&Io)))) {
    return false;
  }
  UINTN Segment, Bus, Device, Function;
  if (EFI_ERROR(Io->GetLocation(Io, &Segment, &Bus, &Device, &Function))) {
    return false;
  }
  for (const Facts::Board::Location &Port : Facts::Board::LanPorts) {
    const UINT8 Below = ConfigRead8(PlatformEcamBase, {Port.Bus, Port.Device, Port.Function},
                                    Facts::Lan::SecondaryBusRegister);
    if (Segment == 0 && Bus == Below && Below != 0 && Device == 0 && Function < 2) {
      *At = {Below, 0, static_cast<UINT8>(Function)};
      return true;
    }
  }
  return false;
}

EFI_STATUS Open(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller) {
  VOID *Io = nullptr;
  const auto OpenProtocol = reinterpret_cast<EFI_OPEN_PROTOCOL>(PlatformBootServices->OpenProtocol);
  return OpenProtocol(Controller, &PciIoProtocolGuid, &Io, This->DriverBindingHandle, Controller,
                      EFI_OPEN_PROTOCOL_BY_DRIVER);
}

EFI_STATUS Close(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller) {
  const auto CloseProtocol =
      reinterpret_cast<EFI_CLOSE_PROTOCOL>(PlatformBootServices->CloseProtocol);
  return CloseProtocol(Controller, &PciIoProtocolGuid, This->DriverBindingHandle, Controller);
}

// EFI_UNSUPPORTED for anything but a stand-in; else the open's status.
EFI_STATUS OpenStandIn(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller, PciLocation *At) {
  return IsStandIn(Controller, At) ? Open(This, Controller) : EFI_UNSUPPORTED;
}

// As every driver's: a stand-in the board already holds answers
// EFI_ALREADY_STARTED, so each later connection leaves it alone.
EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller,
                            EFI_DEVICE_PATH_PROTOCOL *RemainingPath) {
  (void)RemainingPath;
  PciLocation At;
  const EFI_STATUS Status = OpenStandIn(This, Controller, &At);
  if (!EFI_ERROR(Status)) {
    (void)Close(This, Controller); // Start opens it for good
  }
  return Status;
}

EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller,
                        EFI_DEVICE_PATH_PROTOCOL *RemainingPath) {
  (void)RemainingPath;
  PciLocation At;
  const EFI_STATUS Status = OpenStandIn(This, Controller, &At);
  if (Status != EFI_UNSUPPORTED) {
    Log("display: %02x:00.%u held by the board (no display driver binds a LAN stand-in): 0x%lx",
        At.Bus, At.Function, Status);
  }
  return Status;
}

EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL *This, EFI_HANDLE Controller, UINTN ChildCount,
                       EFI_HANDLE *Children) {
  (void)ChildCount;
  (void)Children;
  return Close(This, Controller);
}

EFI_DRIVER_BINDING_PROTOCOL Binding = {Supported, Start, Stop, PlatformVersion, nullptr, nullptr};

} // namespace

EFI_STATUS GuardLanStandIns(EFI_HANDLE ImageHandle) {
  Binding.ImageHandle = ImageHandle;
  Binding.DriverBindingHandle = ImageHandle;
  return PlatformBootServices->InstallProtocolInterface(&ImageHandle, &DriverBindingProtocolGuid,
                                                        EFI_NATIVE_INTERFACE, &Binding);
}

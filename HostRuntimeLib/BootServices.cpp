// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "BootServices.h"

#include "Runtime.h"

namespace Host {

const char *ServiceName(Service Which) {
  static const char *const Names[] = {"AllocatePool",
                                      "FreePool",
                                      "CreateEvent",
                                      "CreateEventEx",
                                      "SignalEvent",
                                      "CloseEvent",
                                      "InstallProtocolInterface",
                                      "ReinstallProtocolInterface",
                                      "UninstallProtocolInterface",
                                      "RegisterProtocolNotify",
                                      "LocateProtocol",
                                      "CopyMem",
                                      "LocateHandle",
                                      "HandleProtocol"};
  return Names[static_cast<UINTN>(Which)];
}

namespace {

template <typename Work>
EFI_STATUS Serve(Service Which, const EFI_GUID *Guid, Work Body, const VOID *Pointer = nullptr) {
  return Runtime::Current().Serve(Which, Guid, Pointer, Body);
}

Runtime &Fw() { return Runtime::Current(); }

EFI_STATUS EFIAPI AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  return Serve(Service::AllocatePool, nullptr,
               [&] { return Fw().Pool.Allocate(Type, Size, Buffer); });
}

EFI_STATUS EFIAPI FreePool(VOID *Buffer) {
  return Serve(
      Service::FreePool, nullptr, [&] { return Fw().Pool.Free(Buffer); }, Buffer);
}

EFI_STATUS EFIAPI CreateEvent(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, VOID *Context,
                              EFI_EVENT *Event) {
  return Serve(Service::CreateEvent, nullptr,
               [&] { return Fw().Events.Create(Type, Tpl, Notify, Context, nullptr, Event); });
}

EFI_STATUS EFIAPI CreateEventEx(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify,
                                const VOID *Context, const EFI_GUID *Group, EFI_EVENT *Event) {
  return Serve(Service::CreateEventEx, Group, [&] {
    return Fw().Events.Create(Type, Tpl, Notify, const_cast<VOID *>(Context), Group, Event);
  });
}

EFI_STATUS EFIAPI SignalEvent(EFI_EVENT Event) {
  return Serve(Service::SignalEvent, nullptr, [&] { return Fw().Events.Signal(Event); });
}

EFI_STATUS EFIAPI CloseEvent(EFI_EVENT Event) {
  return Serve(
      Service::CloseEvent, nullptr, [&] { return Fw().Events.Close(Event); }, Event);
}

EFI_STATUS EFIAPI InstallProtocolInterface(EFI_HANDLE *Handle, const EFI_GUID *Guid,
                                           EFI_INTERFACE_TYPE Type, VOID *Interface) {
  return Serve(Service::InstallProtocolInterface, Guid,
               [&] { return Fw().Protocols.Install(Handle, Guid, Type, Interface); });
}

EFI_STATUS EFIAPI ReinstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *Old,
                                             VOID *New) {
  return Serve(Service::ReinstallProtocolInterface, Guid,
               [&] { return Fw().Protocols.Reinstall(Handle, Guid, Old, New); });
}

EFI_STATUS EFIAPI UninstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID *Guid,
                                             VOID *Interface) {
  return Serve(Service::UninstallProtocolInterface, Guid,
               [&] { return Fw().Protocols.Uninstall(Handle, Guid, Interface); });
}

EFI_STATUS EFIAPI RegisterProtocolNotify(const EFI_GUID *Guid, EFI_EVENT Event,
                                         VOID **Registration) {
  return Serve(Service::RegisterProtocolNotify, Guid,
               [&] { return Fw().Protocols.RegisterNotify(Guid, Event, Registration); });
}

EFI_STATUS EFIAPI LocateProtocol(const EFI_GUID *Guid, VOID *Registration, VOID **Interface) {
  return Serve(Service::LocateProtocol, Guid,
               [&] { return Fw().Protocols.Locate(Guid, Registration, Interface); });
}

EFI_STATUS EFIAPI LocateHandle(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID *Guid, VOID *Key,
                               UINTN *Size, EFI_HANDLE *Buffer) {
  (void)Key; // by protocol only
  return Serve(Service::LocateHandle, Guid,
               [&] { return Fw().Protocols.LocateHandle(Type, Guid, Size, Buffer); });
}

EFI_STATUS EFIAPI HandleProtocol(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID **Interface) {
  return Serve(Service::HandleProtocol, Guid,
               [&] { return Fw().Protocols.HandleProtocol(Handle, Guid, Interface); });
}

VOID EFIAPI CopyMem(VOID *Destination, const VOID *Source, UINTN Length) {
  (void)Serve(Service::CopyMem, nullptr, [&] {
    Fw().CopyFromDevice(Destination, reinterpret_cast<UINT64>(Source), Length);
    return EFI_SUCCESS;
  });
}

} // namespace

BootServices::BootServices() {
  Services.Hdr = {0x56524553544F4F42ULL /* "BOOTSERV" */, 0x00020046, sizeof(Services), 0, 0};
  Services.AllocatePool = AllocatePool;
  Services.FreePool = FreePool;
  Services.CreateEvent = CreateEvent;
  Services.SignalEvent = SignalEvent;
  Services.CloseEvent = CloseEvent;
  Services.InstallProtocolInterface = InstallProtocolInterface;
  Services.ReinstallProtocolInterface = ReinstallProtocolInterface;
  Services.UninstallProtocolInterface = UninstallProtocolInterface;
  Services.RegisterProtocolNotify = RegisterProtocolNotify;
  Services.LocateProtocol = LocateProtocol;
  Services.CopyMem = CopyMem;
  Services.LocateHandle = LocateHandle;
  Services.HandleProtocol = HandleProtocol;
  Services.CreateEventEx = CreateEventEx;

  System.Hdr = {0x5453595320494249ULL /* "IBI SYST" */, 0x00020046, sizeof(System), 0, 0};
  System.BootServices = &Services;
}

} // namespace Host

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Driver binding protocol (UEFI specification, "EFI Driver Model"), and the
// two boot services a driver's Start and Stop open and close its
// controller's protocol with.
#pragma once
#include <Uefi/UefiTables.h>

inline constexpr EFI_GUID DriverBindingProtocolGuid = {
    0x18A031AB, 0xB443, 0x4D1A, {0xA5, 0xC0, 0x0C, 0x09, 0x26, 0x1E, 0x9F, 0x71}};

struct EFI_DRIVER_BINDING_PROTOCOL;
using EFI_DRIVER_BINDING_CALL = EFI_STATUS(EFIAPI *)(EFI_DRIVER_BINDING_PROTOCOL *This,
                                                     EFI_HANDLE Controller,
                                                     EFI_DEVICE_PATH_PROTOCOL *RemainingPath);
using EFI_DRIVER_BINDING_STOP = EFI_STATUS(EFIAPI *)(EFI_DRIVER_BINDING_PROTOCOL *This,
                                                     EFI_HANDLE Controller, UINTN ChildCount,
                                                     EFI_HANDLE *Children);

struct EFI_DRIVER_BINDING_PROTOCOL {
  EFI_DRIVER_BINDING_CALL Supported;
  EFI_DRIVER_BINDING_CALL Start;
  EFI_DRIVER_BINDING_STOP Stop;
  UINT32 Version; // the highest version is tried first
  EFI_HANDLE ImageHandle;
  EFI_HANDLE DriverBindingHandle;
};
static_assert(__builtin_offsetof(EFI_DRIVER_BINDING_PROTOCOL, Version) == 24);
static_assert(sizeof(EFI_DRIVER_BINDING_PROTOCOL) == 48);

// A driver opens its controller's protocol BY_DRIVER: no other driver can
// open it so while it holds it.
inline constexpr UINT32 EFI_OPEN_PROTOCOL_BY_DRIVER = 0x10;
// The boot-services table slots 32 and 33 (typed here, not in the driver's
// table, which never calls them).
using EFI_OPEN_PROTOCOL = EFI_STATUS(EFIAPI *)(EFI_HANDLE Handle, const EFI_GUID *Protocol,
                                               VOID **Interface, EFI_HANDLE Agent,
                                               EFI_HANDLE Controller, UINT32 Attributes);
using EFI_CLOSE_PROTOCOL = EFI_STATUS(EFIAPI *)(EFI_HANDLE Handle, const EFI_GUID *Protocol,
                                                EFI_HANDLE Agent, EFI_HANDLE Controller);
static_assert(__builtin_offsetof(EFI_BOOT_SERVICES, OpenProtocol) == 24 + 8 * 32);
static_assert(__builtin_offsetof(EFI_BOOT_SERVICES, CloseProtocol) == 24 + 8 * 33);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The boot-services table handed to the driver. Slots the driver uses hold
// real EFIAPI functions that forward into the runtime's models; every other
// slot stays null so an unexpected call crashes at once. Each call goes
// through Runtime::Serve, where a layer above (the tests') may watch it or
// change its outcome.
#pragma once
#include <Uefi/UefiTables.h>

namespace Host {

// The boot services the table serves.
enum class Service : UINT8 {
  AllocatePool,
  FreePool,
  CreateEvent,
  CreateEventEx,
  SignalEvent,
  CloseEvent,
  InstallProtocolInterface,
  ReinstallProtocolInterface,
  UninstallProtocolInterface,
  RegisterProtocolNotify,
  LocateProtocol,
  CopyMem,
  LocateHandle,
  HandleProtocol,
};

const char *ServiceName(Service Which);

class BootServices {
public:
  BootServices();
  BootServices(const BootServices &) = delete;
  BootServices &operator=(const BootServices &) = delete;

  EFI_BOOT_SERVICES *Table() { return &Services; }
  EFI_SYSTEM_TABLE *SystemTable() { return &System; }

private:
  EFI_BOOT_SERVICES Services{};
  EFI_SYSTEM_TABLE System{};
};

} // namespace Host

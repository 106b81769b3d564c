// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A host platform for the driver's own code: boot services, protocol
// database, events, pool, the configuration-token database and the peer components
// the driver talks to. Exactly one exists at a time; the EFIAPI entry points
// reach it through Current(), since no entry the driver calls gets a context
// pointer. What stands behind PCI configuration space and device memory is
// the derived platform's: a real board for board-check, a model for the tests
// (which also watch every call and make chosen calls fail, Tests/FakeFirmware).
#pragma once
#include "BootServices.h"
#include "EventModel.h"
#include "FaultHook.h"
#include "HostConfigTokenDatabase.h"
#include "HostPiPcdDatabase.h"
#include "HostSetupItemRecorder.h"
#include "HostSmbiosStore.h"
#include "MemoryPool.h"
#include "ProtocolDatabase.h"

#include <functional>

namespace Host {

class Runtime {
public:
  Runtime();
  virtual ~Runtime();
  Runtime(const Runtime &) = delete;
  Runtime &operator=(const Runtime &) = delete;

  static Runtime &Current(); // aborts when there is none: nothing else can go on

  EFI_SYSTEM_TABLE *SystemTable() { return Services.SystemTable(); }
  EFI_BOOT_SERVICES *BootServicesTable() { return Services.Table(); }

  // CopyMem: the driver copies only out of device memory.
  virtual VOID CopyFromDevice(VOID *Destination, UINT64 Source, UINTN Length) = 0;

  // Every call through the boot-services table: Pointer names the block freed
  // or the event closed. Work does the service's work and gives its status.
  virtual EFI_STATUS Serve(Service Which, const EFI_GUID *Guid, const VOID *Pointer,
                           const std::function<EFI_STATUS()> &Work) {
    (void)Which;
    (void)Guid;
    (void)Pointer;
    return Work();
  }

  MemoryPool Pool;
  EventModel Events;
  ProtocolDatabase Protocols{Events};
  HostConfigTokenDatabase Pcd;
  HostPiPcdDatabase PiPcd; // PI's PCD protocol, for the shipped platform-side modules
  HostSetupItemRecorder SetupItems;
  HostSmbiosStore Smbios;

private:
  BootServices Services;
};

} // namespace Host

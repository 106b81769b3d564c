// One host platform for the driver's own code: boot services, protocol
// database, events, pool, the configuration database and the peer components
// the driver talks to. Exactly one exists at a time; the EFIAPI entry points
// reach it through Current(), since no entry the driver calls gets a context
// pointer. What stands behind PCI configuration space and device memory is
// the derived platform's: a model for the tests, a real board for board-check.
#pragma once
#include "EventModel.h"
#include "FailureInjection.h"
#include "FakeBootServices.h"
#include "FakePcd.h"
#include "FakePool.h"
#include "FaultHook.h"
#include "ProtocolDatabase.h"
#include "SetupItemRecorder.h"
#include "SmbiosStore.h"

namespace Fake {

class HostFirmware {
public:
  HostFirmware();
  virtual ~HostFirmware();
  HostFirmware(const HostFirmware &) = delete;
  HostFirmware &operator=(const HostFirmware &) = delete;

  static HostFirmware &Current(); // aborts when there is none: nothing else can go on

  EFI_SYSTEM_TABLE *SystemTable() { return Boot.SystemTable(); }

  // CopyMem: the driver copies only out of device memory.
  virtual VOID CopyFromDevice(VOID *Destination, UINT64 Source, UINTN Length) = 0;

  FakePool Pool;
  EventModel Events;
  ProtocolDatabase Protocols{Events};
  FailureInjector Failures;
  FakePcd Pcd;
  SetupItemRecorder SetupItems;
  SmbiosStore Smbios;
  FakeBootServices Boot;
};

} // namespace Fake

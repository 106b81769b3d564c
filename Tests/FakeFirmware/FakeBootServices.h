// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The tests' view of the boot-services table: the runtime's table, and a log
// of every call made through it, in order, with the status it gave and the
// priority level it ran at.
// Its firmware twin, which swaps entries of a real table: Board/Kit/BootServiceHooks.
#pragma once
#include "HostNames.h"

#include <vector>

namespace Fake {

struct ServiceCall {
  Service Which;
  bool HasGuid;
  EFI_GUID Guid; // protocol, or event group for CreateEventEx
  EFI_STATUS Status;
  EFI_TPL Tpl;
  const VOID *Pointer = nullptr; // the block freed or the event closed, for ownership checks
};

class FakeBootServices {
public:
  explicit FakeBootServices(Host::Runtime &Runtime) : Runtime(Runtime) {}
  FakeBootServices(const FakeBootServices &) = delete;
  FakeBootServices &operator=(const FakeBootServices &) = delete;

  EFI_BOOT_SERVICES *Table() { return Runtime.BootServicesTable(); }
  EFI_SYSTEM_TABLE *SystemTable() { return Runtime.SystemTable(); }

  std::vector<ServiceCall> Calls;
  UINTN CallCount(Service Which) const;
  UINTN CallCount(Service Which, const EFI_GUID &Guid) const;

private:
  Host::Runtime &Runtime;
};

} // namespace Fake

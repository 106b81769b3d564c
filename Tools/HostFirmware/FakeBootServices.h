// The boot-services table handed to the driver. Slots the driver uses hold
// real EFIAPI functions that forward into the models; every other slot stays
// null so an unexpected call crashes at once. Every call through the table is
// logged, and may be made to fail.
#pragma once
#include "FailureInjection.h"

#include <Uefi/UefiTables.h>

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
  FakeBootServices();
  FakeBootServices(const FakeBootServices &) = delete;
  FakeBootServices &operator=(const FakeBootServices &) = delete;

  EFI_BOOT_SERVICES *Table() { return &Services; }
  EFI_SYSTEM_TABLE *SystemTable() { return &System; }

  std::vector<ServiceCall> Calls;
  UINTN CallCount(Service Which) const;
  UINTN CallCount(Service Which, const EFI_GUID &Guid) const;

private:
  EFI_BOOT_SERVICES Services{};
  EFI_SYSTEM_TABLE System{};
};

} // namespace Fake

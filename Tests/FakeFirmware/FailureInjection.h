// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Makes chosen boot-service calls return a chosen status, so the driver's
// error paths can be driven. An error status stops the service from doing
// anything; a warning lets it do its work and then returns the warning.
#pragma once
#include "HostNames.h"

#include <Uefi/UefiTables.h>

#include <vector>

namespace Fake {

inline constexpr UINTN Forever = ~0ULL;

class FailureInjector {
public:
  // The Nth matching call from now on (1: the next one) and the Times - 1
  // matching calls after it return Status. Guid narrows the match to calls
  // naming that protocol or event group; null matches any call.
  VOID Inject(Service Which, EFI_STATUS Status, const EFI_GUID *Guid = nullptr, UINTN Nth = 1,
              UINTN Times = 1);
  // Consulted by each service: true, with the status to give, when a rule fires.
  bool Fire(Service Which, const EFI_GUID *Guid, EFI_STATUS *Status);
  bool Pending() const { return !Rules.empty(); }

private:
  struct Rule {
    Service Which;
    bool AnyGuid;
    EFI_GUID Guid;
    UINTN Skip;
    UINTN Times;
    EFI_STATUS Status;
  };
  std::vector<Rule> Rules;
};

} // namespace Fake

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "FailureInjection.h"

#include "HostNames.h"

namespace Fake {

VOID FailureInjector::Inject(Service Which, EFI_STATUS Status, const EFI_GUID *Guid, UINTN Nth,
                             UINTN Times) {
  if (Nth == 0 || Times == 0) {
    Fault("Inject(%s): Nth and Times count from 1", ServiceName(Which));
    return;
  }
  // Stored as calls to let pass: Nth 3 becomes Skip 2.
  Rules.push_back({Which, Guid == nullptr, Guid ? *Guid : EFI_GUID{}, Nth - 1, Times, Status});
}

bool FailureInjector::Fire(Service Which, const EFI_GUID *Guid, EFI_STATUS *Status) {
  bool Fired = false;
  for (auto It = Rules.begin(); It != Rules.end();) {
    const bool Matches =
        It->Which == Which && (It->AnyGuid || (Guid != nullptr && GuidEqual(It->Guid, *Guid)));
    if (!Matches) {
      ++It;
      continue;
    }
    // Each matching rule counts this call down, even after another has fired. A rule already due
    // then waits, keeping its Times for a later call.
    if (It->Skip > 0) {
      It->Skip--;
    } else if (!Fired) {
      Fired = true;
      *Status = It->Status;
      if (It->Times != Forever && --It->Times == 0) {
        It = Rules.erase(It);
        continue;
      }
    }
    ++It;
  }
  return Fired;
}

} // namespace Fake

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "FakeBootServices.h"

#include <algorithm>

namespace Fake {

UINTN FakeBootServices::CallCount(Service Which) const {
  return std::count_if(Calls.begin(), Calls.end(),
                       [Which](const ServiceCall &C) { return C.Which == Which; });
}

UINTN FakeBootServices::CallCount(Service Which, const EFI_GUID &Guid) const {
  return std::count_if(Calls.begin(), Calls.end(), [&](const ServiceCall &C) {
    // Calls logged without a GUID never match here.
    return C.Which == Which && C.HasGuid && GuidEqual(C.Guid, Guid);
  });
}

} // namespace Fake

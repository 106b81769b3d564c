// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The tests' fake is layered on the host runtime: the runtime's models and
// records (events, protocols, pool, tokens, hide requests, SMBIOS reads, the
// boot services and faults) are named in namespace Fake as the tests name
// the rest of their platform.
#pragma once
#include "Runtime.h"

namespace Fake {
using namespace Host;
} // namespace Fake

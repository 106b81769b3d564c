// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Device memory on the live system, only when asked for: the bytes come from
// the owning function's sysfs resource0 file, opened and mapped read-only.
#pragma once
#include "ConfigSpace.h"

namespace BoardCheck {

// Copies Length bytes at physical address Source into Destination. False,
// with Note saying why, when no function's BAR0 holds them or the resource
// cannot be read; Destination is then left as it was.
bool ReadLiveDeviceMemory(const ConfigSpace &Space, UINT64 Source, VOID *Destination, UINTN Length,
                          std::string *Note);

} // namespace BoardCheck

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Checks on the configuration-space access log: which accesses belong to a
// phase at all (register, width, direction), and comparison with a predicted
// sequence.
#pragma once
#include <FakeFirmware.h>

#include <string>
#include <vector>

namespace Fuzz {

std::string Describe(const Fake::ConfigAccess &A);

// Why an access has no place in the LAN query, or null when it has one.
const char *OutsideQueryLane(const Fake::ConfigAccess &A);
// The same for the load, which touches only the power-management controller.
const char *OutsideLoadLane(const Fake::ConfigAccess &A);

// Accesses from index From on must pass Lane and equal Expected, in order.
VOID RequireAccesses(const std::vector<Fake::ConfigAccess> &Log, size_t From,
                     const char *(*Lane)(const Fake::ConfigAccess &),
                     const std::vector<Fake::ConfigAccess> &Expected);

// ACPI decode at load: what the controller's registers see for Control.
std::vector<Fake::ConfigAccess> ExpectedAcpiAccesses(UINT8 Control);

} // namespace Fuzz

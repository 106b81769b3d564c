// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// What the driver's accesses land on, told from the configuration space
// itself (class code, header type) and named from pci.ids: the function that
// takes the ACPI writes, the LAN bridge and the LAN functions.
#pragma once

namespace BoardCheck {

// Declared only: the prediction calls these checks as it is made.
class ConfigSpace;
struct Prediction;

// A function plainly other than a power-management function or an LPC/ISA
// bridge under the ACPI registers: a warning when the driver would write
// there, a note when it only reads (decode already on).
void CheckAcpiFunction(const ConfigSpace &Space, Prediction &P);
// A LAN bridge without a bridge header, LAN functions that are not network
// controllers: warnings.
void CheckLanDevices(const ConfigSpace &Space, Prediction &P);

} // namespace BoardCheck

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// What the operating system shows of the driver's work, read from sysfs: the
// SMBIOS structures of the types the driver deletes, and the ACPI registers
// the driver reads, straight from the function's config file. The run before
// the flash records it with what the driver is predicted to leave; the run
// after the flash reads it again.
#pragma once
#include "Prediction.h"
#include "SmbiosTable.h"

#include <optional>
#include <ostream>
#include <string>

namespace BoardCheck {

struct AcpiRegisters {
  UINT16 Base = 0;
  UINT8 Control = 0;
};

struct AcpiView {
  PciLocation At{};
  UINT16 BaseRegister = 0, ControlRegister = 0;
  AcpiRegisters Now;       // as the system shows them
  AcpiRegisters Predicted; // as the driver is predicted to leave them
};

struct OsView {
  std::optional<SmbiosTable> Smbios; // none: the system shows no SMBIOS table
  std::optional<AcpiView> Acpi;      // none: the ACPI registers are not on a function
};

// The SMBIOS structure types the driver deletes from.
const std::vector<UINT8> &DeletedTypes();

// Throws BadInput: a malformed SMBIOS table, an unreadable config file. What
// the table's reading noted joins P's notes.
OsView ReadOsView(Prediction &P);
// The registers now, from the function's config file; nullopt when the
// function is not there. Throws BadInput when it cannot be read.
std::optional<AcpiRegisters> ReadAcpiRegisters(PciLocation At, UINT16 BaseRegister,
                                               UINT16 ControlRegister);

std::string SmbiosStructureJson(const SmbiosStructure &S);
std::string OsViewJson(const OsView &V);
// The OS section of the text report.
void PrintOsView(const OsView &Os, std::ostream &Out);

} // namespace BoardCheck

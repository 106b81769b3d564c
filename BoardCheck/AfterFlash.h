// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// After the flash, on the booted board: what the operating system shows now,
// held against what the run before the flash saw and predicted. The SMBIOS
// structures the driver deletes must be gone and no other; the ACPI decode
// must be as the driver was predicted to leave it; each LAN function's
// network interface must carry the address the driver reports.
#pragma once
#include "OsView.h"

#include <array>
#include <ostream>

namespace BoardCheck {

// A report bigger than this did not come from board-check. It follows from
// the table's limit, so that every report written on a system reads back on
// it: a structure the report records takes at most 16 bytes of report for
// each byte of table (the smallest, 6 bytes of a type 40 header and its two
// zeros, takes some 90; a string byte at most 6, as a `\u0001` escape), and
// the rest of the report (paths, findings, functions) well under 1 MiB.
constexpr size_t ReportBytesPerTableByte = 16;
constexpr size_t BeforeReportLimit = ReportBytesPerTableByte * SmbiosTableLimit + (1u << 20);

using MacAddress = std::array<UINT8, 6>;

// What the check needs of the report written before the flash.
struct BeforeRun {
  std::string Path;
  bool CleanupRuns = false;
  bool SmbiosShown = true; // false: the system showed no SMBIOS table before the flash
  std::vector<std::pair<UINT8, UINT16>>
      Deletes;                             // type, instance: what the driver reads and deletes
  std::vector<SmbiosStructure> Structures; // of the types it deletes from
  std::optional<AcpiView> Acpi;
  struct LanFunction {
    PciLocation At;
    std::optional<MacAddress> Address; // none: the run did not read device memory
  };
  std::vector<LanFunction> Functions; // the present ones
};

// Throws BadInput naming the file, line and member: not a report of this
// schema, incomplete (exit 2), not made with --live, a member missing,
// malformed or one the schema does not name, members that disagree.
BeforeRun LoadBeforeRun(const std::string &Path);

struct SmbiosOutcome {
  SmbiosStructure Structure;
  bool Expected; // gone, when the driver deletes it; present, otherwise
};

struct InterfaceOutcome {
  PciLocation At;
  std::string Name; // empty: no interface bound to the function
  std::optional<MacAddress> Predicted, Address;
  std::optional<UINT8> AssignType;
  std::optional<bool> Matches; // compared only with a permanent address and a prediction
  bool Gone = false;           // the function itself is not there
};

struct AfterFlashCheck {
  std::string BeforePath;
  bool CleanupRuns = false;
  bool SmbiosCompared = true; // false: no table before the flash to compare with
  std::string SmbiosVersion;
  std::vector<SmbiosOutcome> Deleted, Kept; // as predicted, each with whether it holds
  std::vector<SmbiosStructure> Unexpected;  // there now, not before
  std::optional<AcpiView> Acpi;             // the prediction
  std::optional<AcpiRegisters> AcpiNow;     // none: the function is gone
  std::optional<bool> AcpiMatches;
  std::vector<InterfaceOutcome> Interfaces;
  std::vector<Finding> Warnings, Notes;

  int ExitStatus() const { return Warnings.empty() ? 0 : 1; }
};

// Throws BadInput: the system shows no SMBIOS table where it showed one before
// the flash, or a malformed one; an interface's address or assignment type
// that is not as the kernel writes it.
AfterFlashCheck CheckAfterFlash(const BeforeRun &Before);

std::string MacText(const MacAddress &Mac);

void PrintAfterFlashText(const AfterFlashCheck &C, std::ostream &Out);
void PrintAfterFlashJson(const AfterFlashCheck &C, std::ostream &Out);

} // namespace BoardCheck

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// What the system shows of the driver's work: see OsView.h.
#include "OsView.h"

#include "BadInput.h"
#include "JsonText.h"
#include "SysfsFiles.h"
#include "TextFormat.h"

#include <IndustryStandard/Smbios.h>
#include <Library/AcpiDecode.h>
#include <PackageProtocols.h>

namespace BoardCheck {

// ReadOsView passes this list to the SMBIOS reader. PrintOsView spells the same types out as 9 and
// 40, so a change here needs one there.
const std::vector<UINT8> &DeletedTypes() {
  static const std::vector<UINT8> Types = {SMBIOS_TYPE_SYSTEM_SLOTS,
                                           SMBIOS_TYPE_ADDITIONAL_INFORMATION};
  return Types;
}

namespace {

// 4096 bytes is the whole configuration space of a PCI Express function. Both callers take an
// empty result as a function that is not there.
std::optional<std::vector<UINT8>> ReadConfig(const std::string &Path) {
  return ReadSysfsFile(Path, 4096, "a function's configuration space");
}

// Both registers within the bytes the config file gives.
bool Holds(const std::vector<UINT8> &Config, UINT16 BaseRegister, UINT16 ControlRegister) {
  // The base is two bytes wide and the control register one. With 64 bytes given, a base at 0x3E
  // still fits (0x3E + 2 = 64), while one at 0x40 does not. The sums are made in size_t, so a
  // register near 0xFFFF cannot wrap round and pass.
  return static_cast<size_t>(ControlRegister) + 1 <= Config.size() &&
         static_cast<size_t>(BaseRegister) + 2 <= Config.size();
}

// Indexes without a check, so Holds must have accepted the same bytes and registers first. The
// base is little-endian: bytes 00 05 give 0x0500.
AcpiRegisters Registers(const std::vector<UINT8> &B, UINT16 BaseRegister, UINT16 ControlRegister) {
  return {static_cast<UINT16>(B[BaseRegister] | B[BaseRegister + 1u] << 8), B[ControlRegister]};
}

} // namespace

std::optional<AcpiRegisters> ReadAcpiRegisters(PciLocation At, UINT16 BaseRegister,
                                               UINT16 ControlRegister) {
  const std::string Path = PciDevicePath(At) + "/config";
  const auto Config = ReadConfig(Path);
  if (!Config) {
    return std::nullopt;
  }
  // A file that is there but too short is refused, not reported as absent, so that the caller
  // cannot mistake unreadable registers for a missing function.
  if (!Holds(*Config, BaseRegister, ControlRegister)) {
    Reject(Path, 0,
           TextFormat("only %zu bytes readable: expected the ACPI registers at 0x%X and 0x%X%s",
                      Config->size(), BaseRegister, ControlRegister,
                      MayReadWholeConfigSpace() ? "" : ": run it as root"));
  }
  return Registers(*Config, BaseRegister, ControlRegister);
}

// The SMBIOS part is filled first and survives each early return below; those leave only Acpi
// empty. P is changed only by the notes added to it, and its predicted steps are just read.
OsView ReadOsView(Prediction &P) {
  OsView V;
  V.Smbios = ReadSmbiosTable(DeletedTypes());
  // The conditional yields a temporary vector, which the range-for keeps alive for the whole loop;
  // without a table it is empty and no note is added.
  for (const std::string &Text : V.Smbios ? V.Smbios->Irregularities : std::vector<std::string>{}) {
    P.Notes.push_back({"smbios-table-irregular", "SMBIOS: " + Text, std::nullopt});
  }
  const std::optional<Step> &Control = P.Startup.Control;
  // Only the control register's place is known from the run. The base register is found from it by
  // the fixed distance between the two offsets.
  constexpr UINT16 Apart = AcpiControlRegisterOffset - AcpiBaseRegisterOffset;
  // Registers that are not a function's (below the base's distance from the
  // control register, or past the function's bytes) were found misplaced by
  // the prediction: nothing of them is recorded.
  if (!Control || !Control->InSpace || Control->Register < Apart) {
    return V;
  }
  AcpiView A;
  A.At = Control->At;
  A.ControlRegister = Control->Register;
  // The check above keeps this from going below zero, which in a UINT16 would wrap to a large
  // offset.
  A.BaseRegister = static_cast<UINT16>(Control->Register - Apart);
  const std::string Path = PciDevicePath(A.At) + "/config";
  const auto Config = ReadConfig(Path);
  if (!Config || !Holds(*Config, A.BaseRegister, A.ControlRegister)) {
    return V; // the prediction already warns of a function the board does not have
  }
  // The prediction starts from the present values, so a register the driver does not write is
  // predicted to stay as it is.
  A.Now = A.Predicted = Registers(*Config, A.BaseRegister, A.ControlRegister);
  // Later writes replace earlier ones: if the base is written as 0x0500 and then as 0x0600, 0x0600
  // is predicted. Writes to other functions or registers are passed over.
  for (const Step &W : P.Startup.Writes) {
    if (W.InSpace && W.At == A.At && W.Register == A.BaseRegister) {
      A.Predicted.Base = static_cast<UINT16>(W.Value);
    } else if (W.InSpace && W.At == A.At && W.Register == A.ControlRegister) {
      A.Predicted.Control = static_cast<UINT8>(W.Value);
    }
  }
  V.Acpi = A;
  return V;
}

std::string SmbiosStructureJson(const SmbiosStructure &S) {
  return JsonObject()
      .Number("type", S.Type)
      .Number("handle", S.Handle)
      .Number("instance", S.Instance)
      .Text("formatted", HexBytes(S.Formatted))
      .Add("strings", JsonArray(S.Strings, Quote))
      .Str();
}

// A part that was not found is written as null, not left out, so both the smbios and acpi members
// are present in every report.
std::string OsViewJson(const OsView &V) {
  JsonObject O;
  O.Text("sysfs", SysfsRoot());
  if (V.Smbios) {
    O.Add("smbios", JsonObject()
                        .Text("version", V.Smbios->Version)
                        .Number("table_length", V.Smbios->Length)
                        .Add("structures", JsonArray(V.Smbios->Structures, SmbiosStructureJson))
                        .Str());
  } else {
    O.Add("smbios", "null");
  }
  if (V.Acpi) {
    const AcpiView &A = *V.Acpi;
    // Within this block the name hides the file's own Registers function. One lambda for both
    // pairs keeps "now" and "predicted" in the same form.
    auto Registers = [](const AcpiRegisters &R) {
      return JsonObject().Number("base", R.Base).Number("control", R.Control).Str();
    };
    // The two register members are offsets in configuration space, while base and control inside
    // "now" and "predicted" are the values held there. All are written in decimal: a base of
    // 0x0500 appears as 1280.
    O.Add("acpi", JsonObject()
                      .Text("function", ToString(A.At))
                      .Number("base_register", A.BaseRegister)
                      .Number("control_register", A.ControlRegister)
                      .Add("now", Registers(A.Now))
                      .Add("predicted", Registers(A.Predicted))
                      .Str());
  } else {
    O.Add("acpi", "null");
  }
  return O.Str();
}

void PrintOsView(const OsView &V, std::ostream &Out) {
  Out << "\nwhat the system shows now (" << Quote(SysfsRoot()) << "), for --after-flash\n";
  if (!V.Smbios) {
    Out << "  no SMBIOS table\n";
  } else {
    // A table without any structure of these types still gets its version line, which keeps it
    // apart from no table at all.
    Out << "  SMBIOS " << V.Smbios->Version
        << (V.Smbios->Structures.empty() ? ": no structure of type 9 or 40" : "") << "\n";
    for (const SmbiosStructure &S : V.Smbios->Structures) {
      Out << TextFormat("    type %u instance %u, handle 0x%04X", S.Type, S.Instance, S.Handle);
      for (const std::string &Text : S.Strings) {
        // Quoted, so a control character or stray byte in a firmware string cannot break up the
        // line.
        Out << " " << Quote(Text);
      }
      Out << "\n";
    }
  }
  // Without ACPI registers the text says nothing of them, unlike the JSON with its null.
  if (V.Acpi) {
    const AcpiView &A = *V.Acpi;
    Out << TextFormat("  ACPI registers of %s: base 0x%04X, control 0x%02X; the driver would "
                      "leave base 0x%04X, control 0x%02X\n",
                      ToString(A.At).c_str(), A.Now.Base, A.Now.Control, A.Predicted.Base,
                      A.Predicted.Control);
  }
}

} // namespace BoardCheck

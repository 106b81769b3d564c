// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The after-the-flash check for a person, or with --json as one object.
#include "AfterFlash.h"
#include "JsonText.h"
#include "Report.h"
#include "SysfsFiles.h"
#include "TextFormat.h"

#include <Library/AcpiDecode.h>

namespace BoardCheck {
namespace {

std::string Registers(const AcpiRegisters &R) {
  return TextFormat("base 0x%04X, control 0x%02X (decode %s)", R.Base, R.Control,
                    (R.Control & AcpiDecodeEnable) != 0 ? "on" : "off");
}

std::string Line(const SmbiosStructure &S) {
  std::string Text = TextFormat("type %u instance %u, handle 0x%04X", S.Type, S.Instance, S.Handle);
  for (const std::string &String : S.Strings) {
    Text += " " + Quote(String);
  }
  return Text;
}

std::string OptionalMac(const std::optional<MacAddress> &Mac) {
  return Mac ? Quote(MacText(*Mac)) : "null";
}

std::string Outcome(const SmbiosOutcome &O, const char *Holds) {
  std::string Json = SmbiosStructureJson(O.Structure);
  Json.pop_back(); // the structure's members, then whether the prediction holds for it
  return Json + ", " + Quote(Holds) + ": " + (O.Expected ? "true" : "false") + "}";
}

} // namespace

void PrintAfterFlashText(const AfterFlashCheck &C, std::ostream &Out) {
  Out << "board-check after the flash: predicted by " << Quote(C.BeforePath)
      << "; the system under " << Quote(SysfsRoot()) << "\n\n";
  if (!C.SmbiosCompared) {
    Out << "SMBIOS\n  not compared: the system showed no table before the flash\n";
  } else {
    Out << "SMBIOS " << C.SmbiosVersion << " (the clean-up "
        << (C.CleanupRuns ? "runs: the first type 9 and type 40 structures deleted"
                          : "does not run")
        << ")\n";
  }
  for (const SmbiosOutcome &O : C.Deleted) {
    Out << "  " << Line(O.Structure) << (O.Expected ? ": gone, as predicted\n" : ": STILL THERE\n");
  }
  for (const SmbiosOutcome &O : C.Kept) {
    Out << "  " << Line(O.Structure) << (O.Expected ? ": kept, as predicted\n" : ": GONE\n");
  }
  for (const SmbiosStructure &S : C.Unexpected) {
    Out << "  " << Line(S) << ": NEW\n";
  }
  if (C.SmbiosCompared && C.Deleted.empty() && C.Kept.empty() && C.Unexpected.empty()) {
    Out << "  no structure of type 9 or 40, before or now\n";
  }
  if (C.Acpi) {
    Out << "\nACPI decode (" << ToString(C.Acpi->At) << ")\n";
    Out << "  predicted " << Registers(C.Acpi->Predicted) << "\n";
    Out << "  now       " << (C.AcpiNow ? Registers(*C.AcpiNow) : "the function is gone")
        << (C.AcpiMatches.value_or(false) ? ": as predicted\n" : ": DIFFERENT\n");
  }
  Out << "\nLAN functions\n";
  for (const InterfaceOutcome &I : C.Interfaces) {
    Out << "  " << ToString(I.At);
    if (I.Gone) {
      Out << ": GONE\n";
      continue;
    }
    if (I.Name.empty()) {
      Out << ": no network interface bound\n";
      continue;
    }
    Out << ": " << Quote(I.Name) << " " << MacText(*I.Address)
        << (*I.AssignType == 0 ? " (permanent)"
                               : TextFormat(" (assigned, type %u)", *I.AssignType));
    if (I.Matches) {
      Out << (*I.Matches ? ": the driver's address\n"
                         : ": the driver reports " + MacText(*I.Predicted) + "\n");
    } else {
      Out << ": not compared\n";
    }
  }
  if (C.Interfaces.empty()) {
    Out << "  none present before the flash\n";
  }
  PrintFindings("warnings", C.Warnings, Out);
  PrintFindings("notes", C.Notes, Out);
  Out << "\nresult: "
      << (C.Warnings.empty()
              ? std::string("as predicted")
              : TextFormat("%zu warning%s", C.Warnings.size(), C.Warnings.size() == 1 ? "" : "s"))
      << TextFormat(", exit %d\n", C.ExitStatus());
}

void PrintAfterFlashJson(const AfterFlashCheck &C, std::ostream &Out) {
  JsonObject Smbios;
  Smbios.Text("version", C.SmbiosVersion)
      .Bool("cleanup_runs", C.CleanupRuns)
      .Add("deleted",
           JsonArray(C.Deleted, [](const SmbiosOutcome &O) { return Outcome(O, "gone"); }))
      .Add("kept", JsonArray(C.Kept, [](const SmbiosOutcome &O) { return Outcome(O, "present"); }))
      .Add("unexpected", JsonArray(C.Unexpected, SmbiosStructureJson));
  std::string Acpi = "null";
  if (C.Acpi) {
    auto Json = [](const AcpiRegisters &R) {
      return JsonObject().Number("base", R.Base).Number("control", R.Control).Str();
    };
    Acpi = JsonObject()
               .Text("function", ToString(C.Acpi->At))
               .Add("predicted", Json(C.Acpi->Predicted))
               .Add("now", C.AcpiNow ? Json(*C.AcpiNow) : "null")
               .Bool("as_predicted", C.AcpiMatches.value_or(false))
               .Str();
  }
  const std::string Lan = JsonArray(C.Interfaces, [](const InterfaceOutcome &I) {
    return JsonObject()
        .Text("function", ToString(I.At))
        .Bool("present", !I.Gone)
        .Add("interface", I.Name.empty() ? "null" : Quote(I.Name))
        .Add("predicted", OptionalMac(I.Predicted))
        .Add("address", OptionalMac(I.Address))
        .Add("addr_assign_type", I.AssignType ? std::to_string(*I.AssignType) : "null")
        .Add("matches", I.Matches ? (*I.Matches ? "true" : "false") : "null")
        .Str();
  });
  JsonObject Root;
  Root.Number("schema", JsonSchemaVersion)
      .Add("after_flash", JsonObject()
                              .Text("before", C.BeforePath)
                              .Text("sysfs", SysfsRoot())
                              .Add("smbios", C.SmbiosCompared ? Smbios.Str() : "null")
                              .Add("acpi", Acpi)
                              .Add("lan", Lan)
                              .Str())
      .Add("warnings", JsonArray(C.Warnings, FindingJson))
      .Add("notes", JsonArray(C.Notes, FindingJson))
      .Number("exit", static_cast<UINT64>(C.ExitStatus()));
  Out << Root.Str() << "\n";
}

} // namespace BoardCheck

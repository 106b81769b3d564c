// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The prediction as text for a person, in the order the driver works, every
// name from the system quoted.
#include "JsonText.h"
#include "Report.h"
#include "TextFormat.h"

namespace BoardCheck {
namespace {

std::string Named(const ConfigSpace &Space, PciLocation At) {
  return ToString(At) + " (" + FunctionName(Space, At) + ")";
}

// Why the phase was not followed to its end, or nothing when it was.
std::string Stopped(const Prediction &P, Phase Which) {
  if (Which != Phase::Load && !P.Evaluated(Phase::Load)) {
    return "  not evaluated: the start-up stopped before it\n";
  }
  for (const MissingToken &M : P.Missing) {
    if (M.When == Which) {
      return TextFormat("  not evaluated past token %llu (%u-bit), which the token file does not "
                        "give: the driver stops at that read\n",
                        M.Token, M.Width);
    }
  }
  if (!P.Evaluated(Which)) {
    return "  not evaluated: the start-up stopped before it\n";
  }
  return {};
}

} // namespace

void PrintFindings(const char *Heading, const std::vector<Finding> &Findings, std::ostream &Out) {
  if (Findings.empty()) {
    return;
  }
  Out << "\n" << Heading << "\n";
  for (const Finding &F : Findings) {
    Out << "  - " << F.Message << " [" << F.Code << "]\n";
  }
}

namespace {

void PrintStartup(const Prediction &P, const ConfigSpace &Space, std::ostream &Out) {
  Out << "start-up\n";
  if (P.Startup.TokenRead) {
    Out << TextFormat("  token 107 (PcdPcieConfigBase) = 0x%016llX\n", P.Startup.ConfigBase);
  }
  Out << Stopped(P, Phase::Load);
  if (const auto &C = P.Startup.Control) {
    Out << "  ACPI control register: "
        << (C->InSpace ? Named(Space, C->At) + TextFormat(" register 0x%02X", C->Register)
                       : TextFormat("0x%llX, outside the configuration space", C->Address))
        << TextFormat(" = 0x%02llX\n", C->Value);
    if (!C->InSpace) {
      Out << "  (not configuration space: taken as all ones here; on the board, whatever answers "
             "there decides)\n";
    }
    if (P.Startup.Writes.empty()) {
      Out << "  ACPI decode already on: the ACPI base is neither read nor written\n";
    } else {
      Out << "  ACPI decode off: the driver would write (reported, not performed)\n";
    }
    for (const Step &W : P.Startup.Writes) {
      Out << TextFormat("    0x%0*llX (%u-bit) to ", W.Width * 2, W.Value, W.Width * 8)
          << (W.InSpace ? ToString(W.At) + TextFormat(" register 0x%02X", W.Register)
                        : TextFormat("0x%llX (outside the configuration space)", W.Address))
          << "\n";
    }
  }
  if (P.Loaded && EFI_ERROR(P.EntryStatus)) {
    Out << TextFormat("  the entry returned 0x%llX\n", P.EntryStatus);
  }
}

void PrintUplink(const Prediction &P, const ConfigSpace &Space, std::ostream &Out) {
  const auto &Link = P.Uplink.LinkStatus;
  if (!Link) {
    return;
  }
  Out << "\nuplink " << Named(Space, Link->At) << "\n";
  Out << TextFormat("  link status (register 0x%02X) = 0x%02llX: speed code %llu\n", Link->Register,
                    Link->Value, Link->Value & 0xF);
  if (const auto &Reset = P.Uplink.Reset) {
    Out << TextFormat(
        "  entry 4 writes 0x%02llX to port 0x%llX: the platform resets (reported, not "
        "performed); the call carries on until the reset takes effect\n",
        Reset->Value, Reset->Address);
  } else {
    Out << "  entry 4 does not reset the platform\n";
  }
}

void PrintFunction(const LanFunctionPrediction &Fn, const Prediction &P, const ConfigSpace &Space,
                   std::ostream &Out) {
  if (!Fn.Present) {
    Out << "  function " << ToString(Fn.At) << ": absent (record presence 0)\n";
    return;
  }
  Out << "  function " << Named(Space, Fn.At) << TextFormat(": present (id 0x%08X)\n", Fn.Id);
  if (Fn.Command && Fn.CommandWritten) {
    Out << TextFormat("    command 0x%04X: would write 0x%04X (reported, not performed)\n",
                      *Fn.Command, *Fn.CommandWritten);
  } else if (Fn.Command) {
    Out << TextFormat("    command 0x%04X: left as it is\n", *Fn.Command);
  }
  if (Fn.Bar0) {
    Out << TextFormat("    BAR0 0x%08X", *Fn.Bar0);
    if (Fn.Bar1) {
      Out << TextFormat(", BAR1 0x%08X", *Fn.Bar1);
    }
    if ((*Fn.Bar0 & 1) == 0) {
      const UINT64 Base = ((static_cast<UINT64>(Fn.Bar1.value_or(0)) << 32) | *Fn.Bar0) & ~0xFull;
      Out << TextFormat(": base 0x%016llX", Base);
    }
    Out << "\n";
  }
  if (Fn.Copies.empty()) {
    Out << "    no device memory is read\n";
    return;
  }
  Out << "    address bytes from";
  bool AllRead = true;
  for (size_t I = 0; I < Fn.Copies.size(); I++) {
    Out << (I == 0 ? " " : " and ")
        << TextFormat("0x%llX (%llu bytes)", Fn.Copies[I].Address, Fn.Copies[I].Length);
    AllRead = AllRead && Fn.Copies[I].Read;
  }
  if (AllRead) {
    const UINT8 *M = Fn.Record + 1;
    Out << TextFormat(": %02x:%02x:%02x:%02x:%02x:%02x\n", M[0], M[1], M[2], M[3], M[4], M[5]);
  } else {
    Out << (P.DeviceMemoryRead ? ": not read (see notes)\n"
                               : ": not read (--read-device-memory reads them on a live system)\n");
  }
}

void PrintLan(const Prediction &P, const ConfigSpace &Space, std::ostream &Out) {
  const LanPrediction &Lan = P.Lan;
  if (const auto &L = Lan.Locator) {
    Out << TextFormat(
        "  locator: token 96 = 0x%08X: bridge %s, byte index %u, bus-set selector %u\n", L->Value,
        ToString(L->Bridge).c_str(), L->Index, L->Selector);
  }
  if (const auto &Set = Lan.BusSet) {
    Out << TextFormat("  bus set: token %llu = 0x%016llX, byte %u -> bus 0x%02X\n", Set->Token,
                      Set->Value, Set->Byte, Set->Bus);
    if (Set->Alternate) {
      Out << TextFormat(
          "    alternate layout (bit 56 set, index 1): the bus comes from byte 3; bits "
          "48-55 = %llu\n",
          (Set->Value >> 48) & 0xFF);
    }
    if (Set->Swap) {
      Out << TextFormat("    device swap: device %u becomes %u\n", Set->Swap->first,
                        Set->Swap->second);
    }
  } else if (Lan.Locator && Lan.Bridge) {
    Out << "  bus set: none read; the bridge is the locator's own low 16 bits\n";
  }
  if (Lan.Bridge) {
    Out << "  bridge " << Named(Space, *Lan.Bridge)
        << TextFormat(": secondary bus 0x%02X, subordinate bus 0x%02X\n",
                      Lan.Secondary.value_or(0xFF), Lan.Subordinate.value_or(0xFF));
  }
  for (const auto &[Bus, Value] : Lan.Probes) {
    Out << TextFormat("  probe bus 0x%02X, device 0: 0x%02X (%s)\n", Bus, Value,
                      Value == 0xFF ? "nothing" : "found");
  }
  if (!Lan.Functions.empty()) {
    const UINT8 Bus = Lan.Functions[0].At.Bus;
    const bool Probed =
        !Lan.Probes.empty() && Lan.Probes.back().first == Bus && Lan.Probes.back().second != 0xFF;
    const bool Reversed = Lan.Secondary && Lan.Subordinate && *Lan.Secondary > *Lan.Subordinate;
    Out << TextFormat(
        "  bus chosen: 0x%02X (%s)\n", Bus,
        Probed     ? "the highest bus that answered"
        : Reversed ? "the subordinate bus: it is below the secondary, so no bus is probed"
                   : "no bus above the secondary answered; the secondary itself is not probed");
  }
  for (const LanFunctionPrediction &Fn : Lan.Functions) {
    PrintFunction(Fn, P, Space, Out);
  }
}

} // namespace

void PrintText(const Prediction &P, const ConfigSpace &Space, std::ostream &Out, const OsView *Os) {
  Out << "board-check: tokens from " << Quote(P.TokenPath) << "; configuration space from "
      << Quote(P.SpaceSource) << TextFormat(" (%llu functions)\n", P.FunctionCount);
  if (P.EcamBase) {
    Out << TextFormat("configuration space at 0x%llX\n", *P.EcamBase);
  } else {
    Out << "configuration space base " << P.EcamNote
        << ": token 107 is not checked, its value is taken as the base\n";
  }
  Out << "\n";
  PrintStartup(P, Space, Out);
  PrintUplink(P, Space, Out);
  if (P.Lan.Called || !P.Lan.Functions.empty() || P.Lan.Locator || !P.Evaluated(Phase::Lan)) {
    Out << "\nLAN query (entry 4)\n";
    PrintLan(P, Space, Out);
    Out << Stopped(P, Phase::Lan);
  }
  Out << "\nsetup items (when the setup-item protocol is installed)\n";
  Out << Stopped(P, Phase::SetupItems);
  if (P.Hidden.empty() && P.Evaluated(Phase::SetupItems)) {
    Out << "  none hidden\n";
  }
  for (const auto &[Form, Item] : P.Hidden) {
    Out << "  hide " << Form << TextFormat(" item %u (0x%X)\n", Item, Item);
  }
  Out << "\nSMBIOS clean-up (when the clean-up trigger is installed)\n";
  Out << Stopped(P, Phase::Cleanup);
  if (!P.SmbiosReads.empty()) {
    Out << "  runs: reads";
    for (size_t I = 0; I < P.SmbiosReads.size(); I++) {
      Out << (I == 0 ? " " : " and ")
          << TextFormat("type %u instance %u", P.SmbiosReads[I].first, P.SmbiosReads[I].second);
    }
    Out << ", and deletes each structure a read returns\n";
  } else if (P.Evaluated(Phase::Cleanup)) {
    Out << (P.CleanupPassRan ? "  does not run: the variant flag (token 131) is zero\n"
                             : "  does not run\n");
  }
  if (Os != nullptr) {
    PrintOsView(*Os, Out);
  }
  PrintFindings("warnings", P.Warnings, Out);
  PrintFindings("notes", P.Notes, Out);
  Out << "\nresult: "
      << (P.Missing.empty() ? std::string()
                            : "incomplete (not given: " + MissingTokenNames(P.Missing) + "), ")
      << TextFormat("%zu warning%s, exit %d\n", P.Warnings.size(),
                    P.Warnings.size() == 1 ? "" : "s", P.ExitStatus());
}

} // namespace BoardCheck

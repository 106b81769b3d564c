// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "DeviceSanity.h"

#include "Prediction.h"
#include "TextFormat.h"

namespace BoardCheck {
namespace {

constexpr UINT16 PciClassCode = 0x0A; // subclass, then base class at 0x0B
constexpr UINT16 PciHeaderType = 0x0E;
constexpr UINT8 NetworkClass = 0x02;

// The classes the ACPI registers may sit in: an LPC/ISA bridge (0601), another
// bridge (0680), a memory controller other than RAM or flash (0580, where a
// PMC often sits), another system peripheral (0880), and a function that
// names no class (0000, or base class FF). Every other class is plainly
// something else: storage, network, display, SMBus and the other serial-bus
// controllers, host and PCI-to-PCI bridges, timers and interrupt controllers.
constexpr UINT16 MayCarryAcpi[] = {0x0000, 0x0580, 0x0601, 0x0680, 0x0880};
constexpr UINT8 NoClass = 0xFF;

UINT16 ClassCode(const ConfigSpace &Space, PciLocation At) {
  return static_cast<UINT16>(Space.Read(At, PciClassCode, 2));
}

UINT8 HeaderType(const ConfigSpace &Space, PciLocation At) {
  return static_cast<UINT8>(Space.Read(At, PciHeaderType, 1) & 0x7F);
}

bool PlainlyNotPowerManagement(const ConfigSpace &Space, PciLocation At) {
  if (HeaderType(Space, At) != 0) {
    return true; // a bridge's header
  }
  const UINT16 Class = ClassCode(Space, At);
  for (UINT16 May : MayCarryAcpi) {
    if (Class == May) {
      return false;
    }
  }
  return Class >> 8 != NoClass;
}

// "00:1f.2 (Intel ... SATA Controller; class 0106, SATA controller)", with
// the header type when it is not 0.
std::string WhatItIs(const ConfigSpace &Space, PciLocation At) {
  const PciFunctionImage *F = Space.Find(At);
  const UINT8 Type = HeaderType(Space, At);
  return ToString(At) + " (" + F->Name +
         TextFormat("; class %04X, %s", ClassCode(Space, At), F->ClassName.c_str()) +
         (Type != 0 ? TextFormat("; header type %u)", Type) : std::string(")"));
}

} // namespace

void CheckAcpiFunction(const ConfigSpace &Space, Prediction &P) {
  const std::optional<Step> &Control = P.Startup.Control;
  if (!Control || !Control->InSpace || Space.Find(Control->At) == nullptr ||
      !PlainlyNotPowerManagement(Space, Control->At)) {
    return;
  }
  const std::string Is =
      WhatItIs(Space, Control->At) + " is not a power-management function or an LPC/ISA bridge";
  if (P.Startup.Writes.empty()) {
    P.Notes.push_back(
        {"acpi-function-not-pm-read-only",
         Is + TextFormat(": the driver reads its register 0x%02X as the ACPI control register "
                         "(0x%02llX, decode on) and writes nothing",
                         Control->Register, Control->Value),
         Control->At});
    return;
  }
  std::string Writes;
  for (const Step &W : P.Startup.Writes) {
    Writes +=
        (Writes.empty() ? "" : " and ") +
        (W.InSpace && W.At == Control->At
             ? TextFormat("0x%0*llX into its register 0x%02X", W.Width * 2, W.Value, W.Register)
             : TextFormat("0x%0*llX at 0x%llX", W.Width * 2, W.Value, W.Address));
  }
  P.Warnings.push_back({"acpi-function-not-pm",
                        Is + ": the driver would write " + Writes +
                            " (token 107 = " + TextFormat("0x%llX)", P.Startup.ConfigBase),
                        Control->At});
}

void CheckLanDevices(const ConfigSpace &Space, Prediction &P) {
  const LanPrediction &Lan = P.Lan;
  if (Lan.Bridge && Lan.BridgePresent && HeaderType(Space, *Lan.Bridge) != 1 &&
      HeaderType(Space, *Lan.Bridge) != 2) {
    P.Warnings.push_back(
        {"bridge-not-a-bridge",
         "bridge " + WhatItIs(Space, *Lan.Bridge) +
             TextFormat(" has a type-%u header: bytes 0x19 and 0x1A, read as its secondary and "
                        "subordinate bus (0x%02X, 0x%02X), are not bus numbers",
                        HeaderType(Space, *Lan.Bridge), Lan.Secondary.value_or(0xFF),
                        Lan.Subordinate.value_or(0xFF)),
         *Lan.Bridge});
  }
  for (const LanFunctionPrediction &F : Lan.Functions) {
    if (!F.Present || Space.Find(F.At) == nullptr || ClassCode(Space, F.At) >> 8 == NetworkClass) {
      continue;
    }
    P.Warnings.push_back(
        {"lan-function-not-network",
         WhatItIs(Space, F.At) + " is not a network controller" +
             (F.CommandWritten ? TextFormat(": the driver would write 0x%04X to its command "
                                            "register",
                                            *F.CommandWritten)
                               : std::string()),
         F.At});
  }
}

} // namespace BoardCheck

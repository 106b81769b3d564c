// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Prediction.h"
#include "DeviceSanity.h"
#include "TextFormat.h"

#include "BoardServicesDxe.h"

#include <BoardTokens.h>
#include <Library/AcpiDecode.h>
#include <Library/PciAddress.h>

namespace BoardCheck {
namespace {

// Functions of other domains the note names; it counts the rest.
constexpr size_t OtherDomainsNamed = 16;

// Rebuilds what the driver did from the steps the platform logged, and turns it into a Prediction
// with its findings. Predict is the entry: it copies the plain facts of the platform and the run,
// then PredictStartup and PredictLan give the logged steps a meaning by phase, kind, register and
// width. A step carries no label of its purpose, so both depend on the order of the log and on
// which fields of the shared Prediction are already filled. ExitStatus and Evaluated work only
// from the finished Prediction and keep no state of their own.
std::vector<Step> StepsOf(const BoardPlatform &Platform, Phase Which) {
  std::vector<Step> Out;
  for (const Step &S : Platform.Steps) {
    if (S.When == Which) {
      Out.push_back(S);
    }
  }
  return Out;
}

// Compares against the list DriverTokens builds, so a token the driver starts to read has to be
// added there, or Predict notes it as unused.
bool IsDriverToken(UINTN Token) {
  for (UINTN Known : DriverTokens()) {
    if (Token == Known) {
      return true;
    }
  }
  return false;
}

bool IsRead(const Step &S) { return S.What == Step::Kind::ConfigRead; }
bool IsWrite(const Step &S) { return S.What == Step::Kind::ConfigWrite; }

// "00:1f.0 (name) registers 0x00 and 0x04": where the ACPI base and control
// registers land when token 107 is off by less than a function.
std::string MisplacedAcpiRegisters(const BoardPlatform &Platform, const Prediction &P) {
  // Dereferences the control read without a test: call this only once Startup.Control is set, as
  // PredictStartup does.
  const Step &Control = *P.Startup.Control;
  // Both registers sit at fixed offsets from one base, so the address of the ACPI base register is
  // that of the logged control read less this distance. It can thus be named even when the driver
  // never wrote it.
  constexpr UINTN BaseBelowControl = AcpiControlRegisterOffset - AcpiBaseRegisterOffset;
  PciLocation BaseAt{};
  UINT16 BaseRegister = 0;
  // The subtraction may cross into another function or leave the space, so the base register is
  // decoded on its own and may have another location than the control register.
  const bool BaseInSpace =
      Platform.Decode(Control.Address - BaseBelowControl, &BaseAt, &BaseRegister);
  // Names the location only where it differs from the control register's, which the sentence has
  // already given.
  auto Register = [&](PciLocation At, UINT16 R) {
    return (At == Control.At ? std::string() : ToString(At) + " ") +
           TextFormat("register 0x%02X", R);
  };
  std::string Text =
      TextFormat("token 107 (0x%llX) is off by less than a function: the ACPI registers land on ",
                 P.Startup.ConfigBase) +
      ToString(Control.At) + " (" + FunctionName(Platform.Space, Control.At) + ") " +
      (BaseInSpace ? TextFormat("registers 0x%02X", BaseRegister) +
                         (BaseAt == Control.At ? std::string() : " of " + ToString(BaseAt))
                   : std::string("nowhere")) +
      TextFormat(" and 0x%02X, not 0x%02X and 0x%02X: the driver reads %s as the ACPI control "
                 "register (0x%02llX, decode ",
                 Control.Register, static_cast<unsigned>(AcpiBaseRegisterOffset & 0xFFF),
                 static_cast<unsigned>(AcpiControlRegisterOffset & 0xFFF),
                 Register(Control.At, Control.Register).c_str(), Control.Value);
  // The driver writes only when it takes decode as off, so an empty write list is the sign that it
  // was taken as on.
  if (P.Startup.Writes.empty()) {
    return Text + "taken as on) and writes nothing";
  }
  Text += "taken as off) and would write";
  for (size_t I = 0; I < P.Startup.Writes.size(); I++) {
    const Step &W = P.Startup.Writes[I];
    // The digit count comes from the step's width in bytes: the value 0x5 written 2 bytes wide
    // prints as 0x0005.
    Text += (I == 0 ? " " : " and ") + TextFormat("0x%0*llX into ", W.Width * 2, W.Value) +
            (W.InSpace ? Register(W.At, W.Register) : TextFormat("0x%llX", W.Address));
  }
  return Text;
}

// Takes the first token read of the phase as token 107 and the first configuration read as the
// ACPI control register; later ones are ignored. Configuration writes are all kept, in log order.
void PredictStartup(const BoardPlatform &Platform, Prediction &P) {
  for (const Step &S : StepsOf(Platform, Phase::Load)) {
    if (S.What == Step::Kind::Token && !P.Startup.TokenRead) {
      P.Startup.TokenRead = true;
      P.Startup.ConfigBase = S.Value;
    } else if (IsRead(S) && !P.Startup.Control) {
      P.Startup.Control = S;
    } else if (IsWrite(S)) {
      P.Startup.Writes.push_back(S);
    }
  }
  const std::optional<Step> &Control = P.Startup.Control;
  // Without a control read there is nothing to place and no finding is made. Otherwise the tests
  // below exclude each other, so at most one finding comes of them: outside the space, on an
  // absent function, on the wrong register, or on the right register under a shifted base.
  if (!Control) {
    return;
  }
  // The ACPI registers must be configuration registers of a function the
  // board has; which function they land on follows from token 107.
  if (!Control->InSpace) {
    P.Warnings.push_back(
        {"token-107-off-space",
         TextFormat("token 107 (0x%llX) does not point at the configuration space: the ACPI "
                    "control register would be read at 0x%llX, outside the space at 0x%llX "
                    "(buses %02x-%02x)",
                    P.Startup.ConfigBase, Control->Address, P.WindowBase, Platform.Space.FirstBus,
                    Platform.Space.LastBus),
         std::nullopt});
  } else if (Platform.Space.Find(Control->At) == nullptr) {
    P.Warnings.push_back({"acpi-function-absent",
                          TextFormat("token 107 (0x%llX) puts the ACPI registers at %s, a "
                                     "function the board does not have",
                                     P.Startup.ConfigBase, ToString(Control->At).c_str()),
                          Control->At});
  } else if (Control->Register != (AcpiControlRegisterOffset & 0xFFF)) {
    // Reached when the low 12 bits, the offset within a function's 4 KB, differ. A token 0x10 too
    // high moves the register by 0x10 and ends here; one 0x1000 too high keeps the offset and can
    // only reach the note below.
    P.Warnings.push_back(
        {"acpi-registers-misplaced", MisplacedAcpiRegisters(Platform, P), Control->At});
  } else if (P.EcamBase && *P.EcamBase != P.Startup.ConfigBase) {
    // The register offset is right but the base is not the known ECAM base, so another function is
    // addressed. Both values are unsigned, so the smaller is taken from the larger and the sign is
    // printed apart. With no ECAM base known, the comparison is skipped.
    P.Notes.push_back(
        {"token-107-offset",
         TextFormat("token 107 is the configuration base %s 0x%llX: the ACPI registers "
                    "are those of %s",
                    P.Startup.ConfigBase < *P.EcamBase ? "-" : "+",
                    P.Startup.ConfigBase < *P.EcamBase ? *P.EcamBase - P.Startup.ConfigBase
                                                       : P.Startup.ConfigBase - *P.EcamBase,
                    ToString(Control->At).c_str()),
         Control->At});
  }
}

// Walks the LAN phase once, giving each step to the first branch that fits, and then draws the
// findings from the fields gathered. The order of the branches matters: the first configuration
// read of the phase is the uplink's link status whatever its register, and the bridge and its
// functions are recognised only after it.
void PredictLan(const BoardPlatform &Platform, const DriverRun &Run, Prediction &P) {
  LanPrediction &Lan = P.Lan;
  Lan.Called = Run.LanCalled;
  Lan.GuardsIntact = Run.GuardsIntact;
  bool TokenSeen = false;
  std::optional<Step> BusSetRead;
  for (const Step &S : StepsOf(Platform, Phase::Lan)) {
    // Registers and copies belong to the function whose ID was read last. The pointer is taken
    // afresh for each step because a push_back may move the elements.
    LanFunctionPrediction *Current = Lan.Functions.empty() ? nullptr : &Lan.Functions.back();
    if (S.What == Step::Kind::Port) {
      P.Uplink.Reset = S;
    } else if (S.What == Step::Kind::Token) {
      // The first token read is the locator. A later one is the bus set, and if there are several
      // the last is kept.
      if (!TokenSeen) {
        // The driver's own decoding, so that the explanation cannot drift from it.
        const UINT32 L = static_cast<UINT32>(S.Value);
        const DecodedLanLocator Fields = DecodeLanLocator(L);
        // Splits the bridge's 16-bit number into bus, device and function: 0x00E1 gives bus 0,
        // device 0x1C, function 1.
        Lan.Locator = {L,
                       {static_cast<UINT8>(Fields.Bridge >> 8),
                        static_cast<UINT8>((Fields.Bridge >> 3) & 0x1F),
                        static_cast<UINT8>(Fields.Bridge & 7)},
                       Fields.Index,
                       Fields.Selector};
        TokenSeen = true;
      } else {
        BusSetRead = S;
      }
    } else if (IsRead(S) && !P.Uplink.LinkStatus) {
      P.Uplink.LinkStatus = S;
    } else if (IsRead(S) && !Lan.Bridge && S.Register == PciSubordinateBus) {
      // The location comes from the logged read, not from the locator, so any change of bus or
      // device the bus set made is already in it.
      Lan.Bridge = S.At;
      Lan.BridgePresent = Platform.Space.Find(S.At) != nullptr;
      Lan.Subordinate = static_cast<UINT8>(S.Value);
    } else if (IsRead(S) && Lan.Functions.empty() && S.Register == PciSecondaryBus) {
      // Overwritten by each such read until the first LAN function appears, so the last value
      // before it stays.
      Lan.Secondary = static_cast<UINT8>(S.Value);
    } else if (IsRead(S) && S.Register == PciVendorDevice && S.Width == 1) {
      // Only the width tells a probe from a function's ID: one byte of the vendor register is a
      // bus probe, four bytes open a LAN function in the next branch.
      Lan.Probes.push_back({S.At.Bus, static_cast<UINT8>(S.Value)});
    } else if (IsRead(S) && S.Register == PciVendorDevice && S.Width == 4) {
      LanFunctionPrediction F;
      F.At = S.At;
      F.Id = static_cast<UINT32>(S.Value);
      // A PCI configuration read that no function answers returns all ones.
      F.Present = F.Id != 0xFFFFFFFF;
      // Record points into the run's memory and copies nothing, so that memory has to outlive the
      // Prediction. The first function's record lies at an offset in its buffer, the other's at
      // the start.
      F.Record =
          Lan.Functions.empty() ? Run.First + BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET : Run.Second;
      Lan.Functions.push_back(F);
    } else if (Current != nullptr && S.Register == PciCommand) {
      (IsRead(S) ? Current->Command : Current->CommandWritten) = static_cast<UINT16>(S.Value);
    } else if (Current != nullptr && IsRead(S) && S.Register == PciBar0) {
      Current->Bar0 = static_cast<UINT32>(S.Value);
    } else if (Current != nullptr && IsRead(S) && S.Register == PciBar1) {
      Current->Bar1 = static_cast<UINT32>(S.Value);
    } else if (Current != nullptr && S.What == Step::Kind::Copy) {
      // An empty list matters later: a present function without copies is warned of below and
      // keeps ExitStatus from returning 0.
      Current->Copies.push_back(S);
    }
  }

  // The choice is explained by comparing the locator with the bridge reached, so all three reads
  // are needed.
  if (Lan.Locator && BusSetRead && Lan.Bridge) {
    const LocatorFields &L = *Lan.Locator;
    // The bus added is worked out backwards, as the bridge's bus less the locator's. The cast
    // wraps at 256 and so undoes an addition that wrapped: locator bus 0xF0 and bridge bus 0x05
    // give 0x15.
    BusSetChoice Choice{BusSetRead->Address,
                        BusSetRead->Value,
                        L.Index,
                        static_cast<UINT8>(Lan.Bridge->Bus - L.Bridge.Bus),
                        false,
                        std::nullopt};
    Choice.Alternate = AlternateBusSetLayout(Choice.Value, L.Index);
    // Only tells the reader which byte was chosen; the bus above comes from the logged bridge and
    // does not depend on it.
    Choice.Byte = Choice.Alternate ? AlternateBusByte : L.Index;
    if (Lan.Bridge->Device != L.Bridge.Device) {
      Choice.Swap = {{L.Bridge.Device, Lan.Bridge->Device}};
    }
    Lan.BusSet = Choice;
  }
  if (Lan.Locator && !BusSetRead) {
    const UINT32 Index = Lan.Locator->Index;
    const UINT32 Selector = Lan.Locator->Selector;
    // A selector outside 1-4 is how a locator names its bridge by its own low
    // 16 bits; an index out of range beside a valid selector is a slip.
    if (!SelectorNamesBusSet(Selector)) {
      P.Notes.push_back({"locator-selector-out-of-range",
                         TextFormat("locator bus-set selector %u is outside 1-4: no bus set is "
                                    "read and the bridge is the locator's own low 16 bits",
                                    Selector),
                         std::nullopt});
    } else if (!NamesBusSet(DecodeLanLocator(Lan.Locator->Value))) {
      // Reached only with a valid selector, so a locator wrong in both fields gets the note alone.
      // One valid in both whose bus set was not read gets neither.
      P.Warnings.push_back({"locator-index-out-of-range",
                            TextFormat("locator byte index %u is outside 0-5: no bus set is read "
                                       "and the bridge is the locator's own low 16 bits",
                                       Index),
                            std::nullopt});
    }
  }
  if (Lan.BusSet && Lan.BusSet->Bus == 0) {
    P.Notes.push_back({"bus-set-byte-zero",
                       TextFormat("the bus set's chosen byte (token %llu, byte %u) is zero: the "
                                  "bridge stays on the locator's own bus",
                                  Lan.BusSet->Token, Lan.BusSet->Byte),
                       std::nullopt});
  }
  if (Lan.Bridge && !Lan.BridgePresent) {
    P.Warnings.push_back({"bridge-absent",
                          TextFormat("bridge %s does not answer: its secondary and subordinate "
                                     "buses read 0x%02X",
                                     ToString(*Lan.Bridge).c_str(), Lan.Subordinate.value_or(0xFF)),
                          *Lan.Bridge});
  }
  // An absent bridge is left to the warning above. Equal numbers are in order: secondary 2 with
  // subordinate 2 is a bridge with a single bus behind it.
  if (Lan.Bridge && Lan.BridgePresent && Lan.Secondary && Lan.Subordinate &&
      *Lan.Secondary > *Lan.Subordinate) {
    // The driver walks down from the subordinate while above the secondary.
    P.Warnings.push_back({"bridge-buses-reversed",
                          TextFormat("bridge %s: its secondary bus 0x%02X is above its "
                                     "subordinate bus 0x%02X: the driver probes no bus and reads "
                                     "the LAN functions on the subordinate bus, 0x%02X",
                                     ToString(*Lan.Bridge).c_str(), *Lan.Secondary,
                                     *Lan.Subordinate, *Lan.Subordinate),
                          *Lan.Bridge});
  }
  // These checks compare a pair. With any other count nothing is said here, but ExitStatus still
  // does not return 0.
  if (Lan.Functions.size() == 2) {
    const LanFunctionPrediction &F0 = Lan.Functions[0];
    const LanFunctionPrediction &F1 = Lan.Functions[1];
    // Two absent functions give one warning about the device instead of one for each.
    if (!F0.Present && !F1.Present) {
      P.Warnings.push_back({"lan-device-absent",
                            TextFormat("no device below the bridge: nothing answers at %s or %s",
                                       ToString(F0.At).c_str(), ToString(F1.At).c_str()),
                            std::nullopt});
    } else {
      for (const LanFunctionPrediction *F : {&F0, &F1}) {
        if (!F->Present) {
          P.Warnings.push_back({"lan-function-absent",
                                TextFormat("function %u (%s) absent: its record's presence byte "
                                           "is 0",
                                           F->At.Function, ToString(F->At).c_str()),
                                F->At});
        }
      }
    }
    for (const LanFunctionPrediction *F : {&F0, &F1}) {
      // Bit 0 of a BAR marks I/O space. It is tested before the missing copies, since an I/O BAR
      // without copies would otherwise be reported as unassigned.
      if (F->Present && F->Bar0 && (*F->Bar0 & 1) != 0) {
        P.Warnings.push_back({"lan-bar0-io",
                              TextFormat("%s: BAR0 (0x%08X) is an I/O BAR: no address is read",
                                         ToString(F->At).c_str(), *F->Bar0),
                              F->At});
      } else if (F->Present && F->Bar0 && F->Copies.empty()) {
        P.Warnings.push_back({"lan-bar0-unassigned",
                              TextFormat("%s: BAR0 (0x%08X) is unassigned: no address is read",
                                         ToString(F->At).c_str(), *F->Bar0),
                              F->At});
      }
    }
  }
  if (!Lan.GuardsIntact) {
    P.Warnings.push_back(
        {"records-overrun", "entry 4 wrote outside the two records", std::nullopt});
  }
}

} // namespace

// The list may name a token twice and is in no special order; a membership test needs neither.
std::vector<UINTN> DriverTokens() {
  std::vector<UINTN> Tokens = {PcdPcieConfigBase, PcdLanBridgeLocator, PcdBoardVariantFlag};
  Tokens.insert(Tokens.end(), std::begin(LanBusSetTokens), std::end(LanBusSetTokens));
  for (const SetupItemRow &Row : SetupItemTable) {
    Tokens.push_back(Row.Token());
  }
  return Tokens;
}

// With no default case, a compiler that checks enum switches can point out a phase added without a
// name. The JSON report prints these strings too, so a change of wording reaches scripts.
const char *PhaseName(Phase Which) {
  switch (Which) {
  case Phase::Load:
    return "start-up";
  case Phase::SetupItems:
    return "setup-item pass";
  case Phase::Cleanup:
    return "SMBIOS clean-up pass";
  case Phase::Lan:
    return "LAN query";
  }
  return "?";
}

// A location without a function gives a text, not an empty string, because callers put it straight
// into messages and JSON.
std::string FunctionName(const ConfigSpace &Space, PciLocation At) {
  const PciFunctionImage *F = Space.Find(At);
  return F != nullptr ? F->Name : "not present";
}

std::string MissingTokenNames(const std::vector<MissingToken> &Missing) {
  std::string Names;
  for (size_t I = 0; I < Missing.size(); I++) {
    bool Earlier = false;
    // Only the token number is compared: 96 missing first as 32-bit and then as 8-bit prints just
    // "96 (32-bit)".
    for (size_t J = 0; J < I; J++) {
      Earlier = Earlier || Missing[J].Token == Missing[I].Token;
    }
    if (!Earlier) {
      Names += (Names.empty() ? "" : ", ") +
               TextFormat("%llu (%u-bit)", Missing[I].Token, Missing[I].Width);
    }
  }
  return Names;
}

bool Prediction::Evaluated(Phase Which) const {
  for (const MissingToken &M : Missing) {
    // A token missing at start-up counts against each phase, while one missing in the LAN query
    // leaves the start-up evaluated.
    if (M.When == Which || M.When == Phase::Load) {
      return false;
    }
  }
  return true;
}

int Prediction::ExitStatus() const {
  // Tested first, so a missing token gives 2 even when there are warnings. Notes have no influence
  // on the result.
  if (!Missing.empty()) {
    return 2;
  }
  if (!Warnings.empty() || Lan.Functions.size() != 2) {
    return 1;
  }
  for (const LanFunctionPrediction &F : Lan.Functions) {
    // A present function with no copies had no address read through its memory BAR, so the run
    // does not count as a success.
    if (!F.Present || F.Copies.empty()) {
      return 1;
    }
  }
  return 0;
}

// The stages add to the same two lists of findings, so the order of the calls here is the order in
// which the reports show them.
Prediction Predict(const BoardPlatform &Platform, const DriverRun &Run) {
  Prediction P;
  P.TokenPath = Platform.Tokens.Path;
  P.SpaceSource = Platform.Space.Source;
  P.FunctionCount = Platform.Space.FunctionCount();
  P.EcamBase = Platform.Space.EcamBase;
  P.EcamNote = Platform.Space.EcamNote;
  P.WindowBase = Platform.WindowBase;
  P.DeviceMemoryRead = Platform.ReadDeviceMemory;
  P.Loaded = Run.Loaded;
  P.EntryStatus = Run.EntryStatus;
  P.Missing = Platform.Missing;

  PredictStartup(Platform, P);
  CheckAcpiFunction(Platform.Space, P);
  PredictLan(Platform, Run, P);
  CheckLanDevices(Platform.Space, P);
  // A phase with no logged step counts as not run.
  P.SetupPassRan = !StepsOf(Platform, Phase::SetupItems).empty();
  for (const Host::HideRequest &R : Platform.SetupItems.Requests) {
    P.Hidden.push_back({R.Form, R.Item});
  }
  P.CleanupPassRan = !StepsOf(Platform, Phase::Cleanup).empty();
  for (const Host::SmbiosRead &R : Platform.Smbios.Reads) {
    P.SmbiosReads.push_back({R.Type, R.Instance});
  }

  // The status is looked at only when the driver was loaded. EFI_ERROR tests the top bit, so EFI
  // warning codes do not count as failure.
  if (Run.Loaded && EFI_ERROR(Run.EntryStatus)) {
    P.Warnings.push_back(
        {"entry-failed",
         TextFormat("the driver's entry returned 0x%llX: nothing it armed would run",
                    Run.EntryStatus),
         std::nullopt});
  }
  // A token number the driver has no use for is often a mistyped one.
  std::string Unknown;
  for (const auto &[Token, Given] : Platform.Tokens.Values) {
    if (!IsDriverToken(Token)) {
      Unknown += (Unknown.empty() ? "" : ", ") + std::to_string(Token) + " (line " +
                 std::to_string(Given.Line) + ")";
    }
  }
  if (!Unknown.empty()) {
    P.Notes.push_back({"tokens-unused",
                       "tokens in " + P.TokenPath + " that the driver never reads: " + Unknown,
                       std::nullopt});
  }
  if (!Platform.Space.OtherDomains.empty()) {
    // The first few name where to look; a server's thousands would make the note unreadable.
    const std::vector<std::string> &Other = Platform.Space.OtherDomains;
    std::string Names;
    // With 20 such functions the first 16 are named and " and 4 more" follows; with exactly 16
    // nothing is added.
    for (size_t I = 0; I < Other.size() && I < OtherDomainsNamed; I++) {
      Names += (Names.empty() ? "" : ", ") + Other[I];
    }
    if (Other.size() > OtherDomainsNamed) {
      Names += TextFormat(" and %zu more", Other.size() - OtherDomainsNamed);
    }
    P.Notes.push_back({"functions-outside-domain-0",
                       "functions outside domain 0, which the driver does not reach, are left "
                       "out: " +
                           Names,
                       std::nullopt});
  }
  for (const std::string &Note : Platform.DeviceNotes) {
    P.Notes.push_back({"device-memory-not-read", "device memory not read: " + Note, std::nullopt});
  }
  // These are warnings, unlike the unread device memory above, so a single fault keeps the exit
  // status from being 0.
  for (const std::string &Fault : Platform.Faults) {
    P.Warnings.push_back({"host-firmware-fault", "host runtime: " + Fault, std::nullopt});
  }

  return P;
}

} // namespace BoardCheck

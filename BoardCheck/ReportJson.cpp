// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The prediction as one JSON object, in the layout board-check.schema.json describes.
#include "JsonText.h"
#include "Report.h"

namespace BoardCheck {
namespace {

// Turns a finished Prediction into one JSON object, building the nested objects as text from the
// inside out. PrintJson is the entry: the helpers each return the JSON of one part, and the parent
// takes it in with Add, which expects text that is JSON already. What the run did not show is
// mostly written as null, so that absence can be told from zero or false. Functions are looked up
// in the ConfigSpace passed beside the Prediction, so the two have to come from the same board.
std::string Location(const ConfigSpace &Space, PciLocation At) {
  return JsonObject()
      .Text("at", ToString(At))
      .Bool("present", Space.Find(At) != nullptr)
      .Text("name", FunctionName(Space, At))
      .Str();
}

// A step outside the configuration space has no location, so it is given by its raw address with a
// null "at". The width is held in bytes and reported in bits: 4 becomes 32.
std::string Access(const Step &S) {
  JsonObject O;
  if (S.InSpace) {
    O.Text("at", ToString(S.At)).Number("register", S.Register);
  } else {
    O.Add("at", "null").Number("address", S.Address);
  }
  return O.Number("width", S.Width * 8u).Number("value", S.Value).Str();
}

std::string Startup(const Prediction &P) {
  JsonObject O;
  O.Bool("evaluated", P.Evaluated(Phase::Load));
  // TokenRead decides on null, not the value: a token that was read as 0 is reported as 0.
  O.Add("token_107", P.Startup.TokenRead ? std::to_string(P.Startup.ConfigBase) : "null");
  // Whether decode was on is inferred from the driver writing nothing. Without a control read
  // there is nothing to infer it from, so it is null and not false.
  if (P.Startup.Control) {
    O.Add("acpi_control", Access(*P.Startup.Control))
        .Bool("acpi_decode_on", P.Startup.Writes.empty());
  } else {
    O.Add("acpi_control", "null").Add("acpi_decode_on", "null");
  }
  return O.Add("writes", JsonArray(P.Startup.Writes, Access)).Str();
}

// Without a link-status read the whole part is null, even if a port write was logged. The speed
// code is the low four bits of the link status: 0x1043 gives 3. The list of port writes has one
// entry at most, since the prediction keeps a single port write.
std::string Uplink(const Prediction &P, const ConfigSpace &Space) {
  const auto &Link = P.Uplink.LinkStatus;
  if (!Link) {
    return "null";
  }
  return JsonObject()
      .Add("function", Location(Space, Link->At))
      .Number("link_status", Link->Value)
      .Number("speed_code", Link->Value & 0xF)
      .Bool("reset", P.Uplink.Reset.has_value())
      .Add("port_writes", P.Uplink.Reset ? "[" +
                                               JsonObject()
                                                   .Number("port", P.Uplink.Reset->Address)
                                                   .Number("value", P.Uplink.Reset->Value)
                                                   .Str() +
                                               "]"
                                         : "[]")
      .Str();
}

std::string Function(const LanFunctionPrediction &Fn, const ConfigSpace &Space) {
  JsonObject O;
  O.Add("function", Location(Space, Fn.At)).Bool("present", Fn.Present);
  // One lambda serves the 16-bit and the 32-bit optionals. An empty one, a register the log does
  // not show, becomes null.
  auto Optional = [](const auto &Value) {
    return Value ? std::to_string(*Value) : std::string("null");
  };
  O.Add("command", Optional(Fn.Command))
      .Add("command_written", Optional(Fn.CommandWritten))
      .Add("bar0", Optional(Fn.Bar0))
      .Add("bar1", Optional(Fn.Bar1));
  O.Add("device_memory", JsonArray(Fn.Copies, [](const Step &S) {
          return JsonObject()
              .Number("address", S.Address)
              .Number("length", S.Length)
              .Bool("read", S.Read)
              .Str();
        }));
  std::string Record = "[";
  // Record must point to at least this many bytes; PredictLan sets it for each function it adds.
  // std::to_string takes a byte as an integer, so the record appears as decimal numbers and not as
  // characters.
  for (UINTN I = 0; I < BOARD_SERVICES_LAN_RECORD_SIZE; I++) {
    Record += (I == 0 ? "" : ", ") + std::to_string(Fn.Record[I]);
  }
  return O.Add("record", Record + "]").Str();
}

// "evaluated" and "called" answer different questions: a query that was called is still not
// evaluated when a token it needed was missing.
std::string Lan(const Prediction &P, const ConfigSpace &Space) {
  const LanPrediction &L = P.Lan;
  JsonObject O;
  O.Bool("evaluated", P.Evaluated(Phase::Lan)).Bool("called", L.Called);
  O.Add("locator", L.Locator ? JsonObject()
                                   .Number("value", L.Locator->Value)
                                   .Text("bridge", ToString(L.Locator->Bridge))
                                   .Number("index", L.Locator->Index)
                                   .Number("selector", L.Locator->Selector)
                                   .Str()
                             : "null");
  // "device_swap" is null when the bridge reached has the locator's own device number. Otherwise
  // "from" is the locator's number and "to" the one reached.
  if (const auto &Set = L.BusSet) {
    O.Add("bus_set", JsonObject()
                         .Number("token", Set->Token)
                         .Number("value", Set->Value)
                         .Number("byte", Set->Byte)
                         .Number("bus", Set->Bus)
                         .Bool("alternate", Set->Alternate)
                         .Add("device_swap", Set->Swap ? JsonObject()
                                                             .Number("from", Set->Swap->first)
                                                             .Number("to", Set->Swap->second)
                                                             .Str()
                                                       : "null")
                         .Str());
  } else {
    O.Add("bus_set", "null");
  }
  O.Add("bridge", L.Bridge ? Location(Space, *L.Bridge) : "null")
      .Add("secondary", L.Secondary ? std::to_string(*L.Secondary) : "null")
      .Add("subordinate", L.Subordinate ? std::to_string(*L.Subordinate) : "null");
  O.Add("probes", JsonArray(L.Probes, [](const std::pair<UINT8, UINT8> &Probe) {
          return JsonObject().Number("bus", Probe.first).Number("value", Probe.second).Str();
        }));
  // Taken from the first function's logged ID read, so it is null when the driver read no
  // function's ID.
  O.Add("bus", L.Functions.empty() ? "null" : std::to_string(L.Functions[0].At.Bus));
  O.Add("functions", JsonArray(L.Functions, [&Space](const LanFunctionPrediction &Fn) {
          return Function(Fn, Space);
        }));
  // True while the run's guards are intact, that is, while entry 4 wrote nothing outside the two
  // records.
  return O.Bool("records_only", L.GuardsIntact).Str();
}

} // namespace

std::string FindingJson(const Finding &F) {
  return JsonObject()
      .Text("code", F.Code)
      .Text("message", F.Message)
      .Add("function", F.Function ? Quote(ToString(*F.Function)) : "null")
      .Str();
}

void PrintJson(const Prediction &P, const ConfigSpace &Space, std::ostream &Out, const OsView *Os) {
  JsonObject Input;
  Input.Text("tokens", P.TokenPath).Text("configuration_space", P.SpaceSource);
  Input.Add("ecam_base", P.EcamBase ? std::to_string(*P.EcamBase) : "null");
  JsonObject Root;
  Root.Number("schema", JsonSchemaVersion)
      .Add("input", Input.Str())
      .Add("startup", Startup(P))
      .Add("uplink", Uplink(P, Space))
      .Add("lan", Lan(P, Space));
  Root.Add(
      "setup_items",
      JsonObject()
          .Bool("evaluated", P.Evaluated(Phase::SetupItems))
          .Add("hidden",
               JsonArray(P.Hidden,
                         [](const std::pair<std::string, UINT16> &H) {
                           return JsonObject().Text("form", H.first).Number("item", H.second).Str();
                         }))
          .Str());
  Root.Add("smbios_cleanup", JsonObject()
                                 .Bool("evaluated", P.Evaluated(Phase::Cleanup))
                                 .Bool("runs", !P.SmbiosReads.empty())
                                 .Add("reads", JsonArray(P.SmbiosReads,
                                                         [](const std::pair<UINT8, UINT8> &R) {
                                                           return JsonObject()
                                                               .Number("type", R.first)
                                                               .Number("instance", R.second)
                                                               .Str();
                                                         }))
                                 .Str());
  // Nothing is merged here, unlike in MissingTokenNames: a token missing in two widths gives two
  // entries, each with the phase it stops.
  Root.Add("missing_tokens", JsonArray(P.Missing, [](const MissingToken &M) {
             return JsonObject()
                 .Number("token", M.Token)
                 .Number("width", M.Width)
                 .Text("stops", PhaseName(M.When))
                 .Str();
           }));
  Root.Add("warnings", JsonArray(P.Warnings, FindingJson))
      .Add("notes", JsonArray(P.Notes, FindingJson));
  // Without an OsView the member is left out altogether instead of being null.
  if (Os != nullptr) {
    Root.Add("os", OsViewJson(*Os));
  }
  // Worked out from the prediction alone, so what the system showed has no part in it.
  Root.Number("exit", static_cast<UINT64>(P.ExitStatus()));
  Out << Root.Str() << "\n";
}

void PrintJsonError(const BadInput &Error, std::ostream &Out) {
  JsonObject Where;
  Where.Text("file", Error.File)
      .Add("line", Error.Line != 0 ? std::to_string(Error.Line) : "null")
      .Text("message", Error.Message);
  Out << JsonObject().Number("schema", JsonSchemaVersion).Add("error", Where.Str()).Str() << "\n";
}

} // namespace BoardCheck

#include "Report.h"

#include <sstream>

namespace BoardCheck {
namespace {

std::string Quote(const std::string &Text) {
  std::string Out = "\"";
  for (char C : Text) {
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += C;
    } else if (static_cast<unsigned char>(C) < 0x20) {
      char Escape[8];
      std::snprintf(Escape, sizeof(Escape), "\\u%04x", C);
      Out += Escape;
    } else {
      Out += C;
    }
  }
  return Out + "\"";
}

// A small writer of one JSON object: members are added in order.
class Object {
public:
  Object &Add(const std::string &Key, const std::string &Json) {
    Body << (Body.tellp() > 0 ? ", " : "") << Quote(Key) << ": " << Json;
    return *this;
  }
  Object &Text(const std::string &Key, const std::string &Value) { return Add(Key, Quote(Value)); }
  Object &Number(const std::string &Key, UINT64 Value) { return Add(Key, std::to_string(Value)); }
  Object &Bool(const std::string &Key, bool Value) { return Add(Key, Value ? "true" : "false"); }
  std::string Str() const { return "{" + Body.str() + "}"; }

private:
  std::ostringstream Body;
};

template <typename T, typename Each> std::string Array(const std::vector<T> &Items, Each Json) {
  std::string Out = "[";
  for (size_t I = 0; I < Items.size(); I++) {
    Out += (I == 0 ? "" : ", ") + Json(Items[I]);
  }
  return Out + "]";
}

std::string Location(const ConfigSpace &Space, PciLocation At) {
  return Object()
      .Text("at", ToString(At))
      .Bool("present", Space.Find(At) != nullptr)
      .Text("name", FunctionName(Space, At))
      .Str();
}

std::string Access(const Step &S) {
  Object O;
  if (S.InSpace) {
    O.Text("at", ToString(S.At)).Number("register", S.Register);
  } else {
    O.Add("at", "null").Number("address", S.Address);
  }
  return O.Number("width", S.Width * 8u).Number("value", S.Value).Str();
}

std::string Startup(const Prediction &P) {
  Object O;
  O.Add("token_107", P.Startup.TokenRead ? std::to_string(P.Startup.ConfigBase) : "null");
  if (P.Startup.Control) {
    O.Add("acpi_control", Access(*P.Startup.Control))
        .Bool("acpi_decode_on", P.Startup.Writes.empty());
  } else {
    O.Add("acpi_control", "null").Add("acpi_decode_on", "null");
  }
  return O.Add("writes", Array(P.Startup.Writes, Access)).Str();
}

std::string Uplink(const Prediction &P, const ConfigSpace &Space) {
  const auto &Link = P.Uplink.LinkStatus;
  if (!Link) {
    return "null";
  }
  return Object()
      .Add("function", Location(Space, Link->At))
      .Number("link_status", Link->Value)
      .Number("speed_code", Link->Value & 0xF)
      .Bool("reset", P.Uplink.Reset.has_value())
      .Add("port_writes", P.Uplink.Reset ? Object()
                                               .Number("port", P.Uplink.Reset->Address)
                                               .Number("value", P.Uplink.Reset->Value)
                                               .Str()
                                         : "null")
      .Str();
}

std::string Function(const LanFunctionPrediction &Fn, const ConfigSpace &Space) {
  Object O;
  O.Add("function", Location(Space, Fn.At)).Bool("present", Fn.Present);
  auto Optional = [](const auto &Value) {
    return Value ? std::to_string(*Value) : std::string("null");
  };
  O.Add("command", Optional(Fn.Command))
      .Add("command_written", Optional(Fn.CommandWritten))
      .Add("bar0", Optional(Fn.Bar0))
      .Add("bar1", Optional(Fn.Bar1));
  O.Add("device_memory", Array(Fn.Copies, [](const Step &S) {
          return Object()
              .Number("address", S.Address)
              .Number("length", S.Length)
              .Bool("read", S.Read)
              .Str();
        }));
  std::string Record = "[";
  for (int I = 0; I < 7; I++) {
    Record += (I == 0 ? "" : ", ") + std::to_string(Fn.Record[I]);
  }
  return O.Add("record", Record + "]").Str();
}

std::string Lan(const Prediction &P, const ConfigSpace &Space) {
  const LanPrediction &L = P.Lan;
  Object O;
  O.Bool("called", L.Called);
  O.Add("locator", L.Locator ? Object()
                                   .Number("value", L.Locator->Value)
                                   .Text("bridge", ToString(L.Locator->Bridge))
                                   .Number("index", L.Locator->Index)
                                   .Number("selector", L.Locator->Selector)
                                   .Str()
                             : "null");
  if (const auto &Set = L.BusSet) {
    O.Add("bus_set", Object()
                         .Number("token", Set->Token)
                         .Number("value", Set->Value)
                         .Number("byte", Set->Byte)
                         .Number("bus", Set->Bus)
                         .Bool("alternate", Set->Alternate)
                         .Add("device_swap", Set->Swap ? Object()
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
  O.Add("probes", Array(L.Probes, [](const std::pair<UINT8, UINT8> &Probe) {
          return Object().Number("bus", Probe.first).Number("value", Probe.second).Str();
        }));
  O.Add("bus", L.Functions.empty() ? "null" : std::to_string(L.Functions[0].At.Bus));
  O.Add("functions", Array(L.Functions, [&Space](const LanFunctionPrediction &Fn) {
          return Function(Fn, Space);
        }));
  return O.Bool("records_only", L.GuardsIntact).Str();
}

} // namespace

void PrintJson(const Prediction &P, const ConfigSpace &Space, std::ostream &Out) {
  Object Input;
  Input.Text("tokens", P.TokenPath).Text("configuration_space", P.SpaceSource);
  Input.Add("ecam_base", P.EcamBase ? std::to_string(*P.EcamBase) : "null");
  Object Root;
  Root.Add("input", Input.Str())
      .Add("startup", Startup(P))
      .Add("uplink", Uplink(P, Space))
      .Add("lan", Lan(P, Space));
  Root.Add("hidden", Array(P.Hidden, [](const std::pair<std::string, UINT16> &H) {
             return Object().Text("form", H.first).Number("item", H.second).Str();
           }));
  Root.Add(
      "smbios_cleanup",
      Object()
          .Bool("runs", !P.SmbiosReads.empty())
          .Add("reads",
               Array(P.SmbiosReads,
                     [](const std::pair<UINT8, UINT8> &R) {
                       return Object().Number("type", R.first).Number("instance", R.second).Str();
                     }))
          .Str());
  Root.Add("missing_tokens", Array(P.Missing, [](const MissingToken &M) {
             return Object()
                 .Number("token", M.Token)
                 .Number("width", M.Width)
                 .Text("stops", PhaseName(M.When))
                 .Str();
           }));
  auto Strings = [](const std::string &S) { return Quote(S); };
  Root.Add("warnings", Array(P.Warnings, Strings)).Add("notes", Array(P.Notes, Strings));
  Root.Number("exit", static_cast<UINT64>(P.ExitStatus()));
  Out << Root.Str() << "\n";
}

} // namespace BoardCheck

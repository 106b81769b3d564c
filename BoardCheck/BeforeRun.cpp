// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The report written before the flash, read back. Only what the check uses
// is required, but all of that strictly: a member of another type or out of
// range is refused, never taken for something else, and so is a report this
// tool could not have written (the members agreeing with each other as they
// do when it writes them).
#include "AfterFlash.h"

#include "BadInput.h"
#include "JsonRead.h"
#include "JsonText.h"
#include "ReportSchema.h"
#include "TextFormat.h"

#include <PackageProtocols.h>

#include <algorithm>
#include <map>
#include <set>

namespace BoardCheck {
namespace {

// A lower-case hex digit's value, or -1.
int Digit(char C) {
  return C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : -1;
}

PciLocation Location(const JsonPath &P) {
  const std::string &T = P.String();
  const bool Shaped = T.size() == 7 && T[2] == ':' && T[5] == '.' && Digit(T[0]) >= 0 &&
                      Digit(T[1]) >= 0 && Digit(T[3]) >= 0 && Digit(T[4]) >= 0 && Digit(T[6]) >= 0;
  const int Device = Shaped ? Digit(T[3]) * 16 + Digit(T[4]) : 0;
  if (!Shaped || Device > 31 || Digit(T[6]) > 7) {
    P.Refuse("expected a PCI location `BB:DD.F` (lower-case hex), found `" + T + "`");
  }
  return {static_cast<UINT8>(Digit(T[0]) * 16 + Digit(T[1])), static_cast<UINT8>(Device),
          static_cast<UINT8>(Digit(T[6]))};
}

std::vector<UINT8> Hex(const JsonPath &P) {
  const std::string &T = P.String();
  std::vector<UINT8> Bytes;
  for (size_t I = 0; I + 1 < T.size() && Digit(T[I]) >= 0 && Digit(T[I + 1]) >= 0; I += 2) {
    Bytes.push_back(static_cast<UINT8>(Digit(T[I]) * 16 + Digit(T[I + 1])));
  }
  if (Bytes.size() * 2 != T.size()) {
    P.Refuse("expected bytes as pairs of lower-case hex digits");
  }
  return Bytes;
}

// The types the report records structures of, and reads.
UINT8 DeletedType(const JsonPath &P) {
  const UINT64 Type = P.Number(0xFF);
  const std::vector<UINT8> &Types = DeletedTypes();
  if (std::find(Types.begin(), Types.end(), Type) == Types.end()) {
    P.Refuse(TextFormat("expected type %u or %u (the types the driver deletes from), found %llu",
                        Types.front(), Types.back(), Type));
  }
  return static_cast<UINT8>(Type);
}

SmbiosStructure Structure(const JsonPath &P) {
  SmbiosStructure S;
  S.Type = DeletedType(P.Member("type"));
  S.Handle = static_cast<UINT16>(P.Member("handle").Number(0xFFFF));
  S.Instance = static_cast<UINT16>(P.Member("instance").Number(0xFFFF));
  S.Formatted = Hex(P.Member("formatted"));
  const auto &F = S.Formatted;
  if (F.size() < 4 || F[0] != S.Type || F[1] != F.size() || (F[2] | F[3] << 8) != S.Handle) {
    P.Member("formatted")
        .Refuse("expected a formatted area whose header (type, length, "
                "handle) agrees with the members beside it");
  }
  const JsonPath Strings = P.Member("strings");
  for (size_t I = 0; I < Strings.Array().size(); I++) {
    S.Strings.push_back(Strings.Item(I).String());
  }
  return S;
}

AcpiRegisters Registers(const JsonPath &P) {
  return {static_cast<UINT16>(P.Member("base").Number(0xFFFF)),
          static_cast<UINT8>(P.Member("control").Number(0xFF))};
}

} // namespace

BeforeRun LoadBeforeRun(const std::string &Path) {
  const JsonValue Document = ReadJsonFile(Path, BeforeReportLimit);
  const JsonPath Root(Path, Document);
  const UINT64 Schema = Root.Member("schema").Number(~0ull);
  if (Schema != JsonSchemaVersion) {
    Root.Member("schema").Refuse("expected schema " + std::to_string(JsonSchemaVersion) +
                                 " (this board-check's), found " + std::to_string(Schema));
  }
  if (Root.Object().Find("error") != nullptr) {
    Root.Refuse("the run before the flash refused its input: nothing was predicted");
  }
  if (Root.Member("exit").Number(2) == 2) {
    Root.Member("exit").Refuse("the run before the flash was incomplete (exit 2): give it every "
                               "token and run it again");
  }
  if (Root.Object().Find("os") == nullptr) {
    Root.Refuse("expected a member `os`: make the report before the flash with --live, on the "
                "board itself");
  }
  BeforeRun B;
  B.Path = Path;

  const JsonPath Os = Root.Member("os");
  const JsonPath Smbios = Os.Member("smbios");
  B.SmbiosShown = !Smbios.IsNull();
  std::map<UINT8, UINT64> Count; // structures of each type so far
  std::set<UINT16> Handles;
  const std::vector<JsonValue> None;
  const JsonPath Structures = B.SmbiosShown ? Smbios.Member("structures") : Smbios;
  for (size_t I = 0; I < (B.SmbiosShown ? Structures.Array() : None).size(); I++) {
    const JsonPath Item = Structures.Item(I);
    B.Structures.push_back(Structure(Item));
    const SmbiosStructure &S = B.Structures.back();
    const UINT64 Instance = ++Count[S.Type];
    if (S.Instance != Instance) {
      Item.Member("instance")
          .Refuse(TextFormat(
              "expected instance %llu: the structures of a type count from 1 in table order",
              Instance));
    }
    if (!Handles.insert(S.Handle).second) {
      Item.Member("handle").Refuse(
          TextFormat("handle 0x%04X given a second time: a table's handles differ", S.Handle));
    }
  }
  const JsonPath Cleanup = Root.Member("smbios_cleanup");
  B.CleanupRuns = Cleanup.Member("runs").Bool();
  const JsonPath Reads = Cleanup.Member("reads");
  std::set<std::pair<UINT8, UINT16>> Named;
  for (size_t I = 0; I < Reads.Array().size(); I++) {
    const JsonPath Read = Reads.Item(I);
    const std::pair<UINT8, UINT16> Delete{
        DeletedType(Read.Member("type")),
        static_cast<UINT16>(Read.Member("instance").Number(0xFF))};
    if (Delete.second == 0) {
      Read.Member("instance").Refuse("expected an instance from 1");
    }
    if (!Named.insert(Delete).second) {
      Read.Refuse("expected each structure read once");
    }
    B.Deletes.push_back(Delete);
  }
  if (B.CleanupRuns == B.Deletes.empty()) {
    Cleanup.Refuse("expected `runs` true exactly when `reads` is not empty");
  }

  const JsonPath Acpi = Os.Member("acpi");
  if (!Acpi.IsNull()) {
    AcpiView A;
    A.At = Location(Acpi.Member("function"));
    A.BaseRegister = static_cast<UINT16>(Acpi.Member("base_register").Number(4094));
    A.ControlRegister = static_cast<UINT16>(Acpi.Member("control_register").Number(4095));
    if (A.ControlRegister != A.BaseRegister + 4) {
      Acpi.Member("control_register")
          .Refuse(TextFormat("expected %u: the control register follows the base register by 4",
                             A.BaseRegister + 4u));
    }
    A.Now = Registers(Acpi.Member("now"));
    A.Predicted = Registers(Acpi.Member("predicted"));
    B.Acpi = A;
  }

  const JsonPath Functions = Root.Member("lan").Member("functions");
  std::set<PciLocation> Locations;
  for (size_t I = 0; I < Functions.Array().size(); I++) {
    const JsonPath F = Functions.Item(I);
    const PciLocation At = Location(F.Member("function").Member("at"));
    if (!Locations.insert(At).second) {
      F.Member("function").Member("at").Refuse("expected each LAN function once");
    }
    const JsonPath Record = F.Member("record");
    if (Record.Array().size() != BOARD_SERVICES_LAN_RECORD_SIZE) {
      Record.Refuse("expected " + std::to_string(BOARD_SERVICES_LAN_RECORD_SIZE) +
                    " bytes: presence, then the address");
    }
    MacAddress Mac;
    for (size_t J = 0; J < 6; J++) {
      Mac[J] = static_cast<UINT8>(Record.Item(J + 1).Number(0xFF));
    }
    const JsonPath Memory = F.Member("device_memory");
    bool Read = !Memory.Array().empty();
    for (size_t J = 0; J < Memory.Array().size(); J++) {
      Read = Memory.Item(J).Member("read").Bool() && Read;
    }
    if (F.Member("present").Bool()) {
      B.Functions.push_back({At, Read ? std::optional<MacAddress>(Mac) : std::nullopt});
    }
  }
  // What the members say one by one, each as the schema has it; the rules above are those
  // between members, which a schema cannot say, and those a report it may hold but the check
  // cannot use breaks.
  CheckSchema(Path, Document, "report");
  return B;
}

} // namespace BoardCheck

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "SeedScenarios.h"

#include <PackageProtocols.h>

namespace Seeds {
namespace {

using Fuzz::DriverScenario;
using Fuzz::InjectionPlan;
using Fuzz::OpCode;

// Indexes into the harness's tables of injectable services and GUIDs.
enum ServiceIndex : UINT8 {
  // Builds the named starting inputs for the whole-driver target. Standard() describes a board on
  // which no failure is injected, Failing() adds boot-service failures to it, and DriverSeeds()
  // collects these with variations of the board and its sequence of events. The enums here stand
  // for positions in DriverScenario.cpp's tables and cases, so both sides must keep the same
  // order.
  Locate,
  Install,
  Uninstall,
  CreateEvent,
  CreateEventEx,
  RegisterNotify,
  CloseEvent,
  FreePool
};
enum GuidIndex : UINT8 {
  AnyGuid,
  BoardServicesGuid,
  SetupItemGuid,
  SmbiosGuid,
  TriggerGuid,
  PcdGuid,
  RegisterAccessGuid
};
// Remainders 0 to 4 of InjectedStatus(), the cases that ignore Raw, so the 0 that ends each rule
// below has no effect.
enum StatusIndex : UINT8 { NotFound, OutOfResources, InvalidParameter, Unsupported, Warning };
// As InjectionPlan::Times, 3 selects the unlimited case; 0 in the rules below means a single call.
constexpr UINT8 Forever = 3;

DriverScenario Standard() {
  DriverScenario D;
  D.Lan = StandardLan();
  D.Variant = 1;
  // The first numbers are taken % 3: two type 9 records, one type 40 and one type 17, each with
  // its handle.
  D.Smbios.Records = {{0, 0x0101}, {1, 0x0102}, {0, 0x0103}, {2, 0x0104}};
  // The second ready-to-boot finds the event already closed by the first, and the last query runs
  // after all the others.
  D.Ops = {Do(OpCode::QueryLan),       Do(OpCode::InstallSetupItem, 0), Do(OpCode::InstallSmbios),
           Do(OpCode::InstallTrigger), Do(OpCode::ReadyToBoot),         Do(OpCode::ReadyToBoot),
           Do(OpCode::QueryLan)};
  return D;
}

DriverScenario Failing(std::vector<InjectionPlan> Injections) {
  DriverScenario D = Standard();
  D.Injections = std::move(Injections);
  return D;
}

} // namespace

// D is set back to Standard() before each variation, so no change carries over into the next seed.
Named<DriverScenario> DriverSeeds() {
  Named<DriverScenario> Out;
  Out.push_back({"standard-board", Standard()});

  DriverScenario D = Standard();
  D.AcpiControl = 0x81; // decoded already: the base is left alone
  D.AcpiBase = 0x1800;
  Out.push_back({"acpi-already-decoded", D});

  D = Standard();
  D.Variant = 0;
  for (UINTN Row = 0; Row < Fuzz::LocatorRows; Row++) {
    D.Locators[Row].Code = static_cast<UINT8>(Row % 4); // 0, absent marker, near miss, raw
    D.Locators[Row].Raw = 0x88888888u ^ static_cast<UINT32>(Row);
  }
  D.Ops.push_back(Do(OpCode::SetVariant, 7));
  // Value 1 has the low byte 1, which LocatorValue() reads as the absent marker.
  D.Ops.push_back(Do(OpCode::SetLocator, 3, 1));
  D.Ops.push_back(Do(OpCode::InstallSetupItem, 1));
  Out.push_back({"absent-resources-variant-changes", D});

  D = Standard();
  D.PreLoadOps = 3; // installed before the driver registered: no pass for these
  D.Ops.insert(D.Ops.begin(), {Do(OpCode::InstallSetupItem, 1), Do(OpCode::InstallSmbios),
                               Do(OpCode::InstallTrigger)});
  Out.push_back({"peers-installed-before-load", D});

  D = Standard();
  // ApplySmbiosPeer() adds the error bit to 0x7 and leaves 0x3 as it is, so only the type 9 status
  // is an EFI_ERROR().
  D.Smbios.Mode[0] = static_cast<UINT8>(Fuzz::PeerRead::Error);
  D.Smbios.Status[0] = 0x7;
  D.Smbios.Mode[1] = static_cast<UINT8>(Fuzz::PeerRead::Warning);
  D.Smbios.Status[1] = 0x3;
  D.Smbios.DeleteFails = 1;
  D.Ops.push_back(Do(OpCode::InstallTrigger));
  Out.push_back({"smbios-read-error-and-warning", D});

  D = Standard();
  D.Smbios.Mode[0] = D.Smbios.Mode[1] = static_cast<UINT8>(Fuzz::PeerRead::NullBuffer);
  Out.push_back({"smbios-null-buffers", D});

  D = Standard();
  // The first trigger comes before the protocol it needs, so its look-up fails; the variant then
  // changes between later passes.
  D.Ops = {Do(OpCode::InstallTrigger), Do(OpCode::InstallSmbios), Do(OpCode::InstallTrigger),
           Do(OpCode::InstallTrigger), Do(OpCode::SetVariant, 0), Do(OpCode::InstallTrigger),
           Do(OpCode::InstallTrigger)};
  Out.push_back({"trigger-repeats", D});

  Out.push_back({"entry-fails-at-cleanup-registration",
                 Failing({{RegisterNotify, TriggerGuid, 0, 0, OutOfResources, 0}})});
  // An Nth of 1 lets the first CreateEvent call through and fails the second.
  Out.push_back({"entry-fails-at-cleanup-event",
                 Failing({{CreateEvent, AnyGuid, 1, 0, InvalidParameter, 0}})});
  Out.push_back(
      {"install-fails", Failing({{Install, BoardServicesGuid, 0, 0, OutOfResources, 0}})});
  Out.push_back({"nothing-published-then-entry-fails",
                 Failing({{Install, AnyGuid, 0, 0, Unsupported, 0},
                          {CreateEventEx, AnyGuid, 0, 0, OutOfResources, 0},
                          {RegisterNotify, TriggerGuid, 0, 0, InvalidParameter, 0}})});
  Out.push_back({"startup-without-pcd", Failing({{Locate, PcdGuid, 0, 0, NotFound, 0}})});
  Out.push_back({"startup-without-register-access",
                 Failing({{Locate, RegisterAccessGuid, 0, 0, NotFound, 0}})});
  // Four rules are the limit: Visit() cuts the list at MaxInjections, so a fifth would be dropped.
  Out.push_back({"warnings-at-load", Failing({{CreateEvent, AnyGuid, 0, 0, Warning, 0},
                                              {CreateEventEx, AnyGuid, 0, 0, Warning, 0},
                                              {Install, BoardServicesGuid, 0, 0, Warning, 0},
                                              {RegisterNotify, TriggerGuid, 0, 0, Warning, 0}})});
  Out.push_back(
      {"entry-returns-warning", Failing({{CreateEvent, AnyGuid, 1, 0, Warning, 0},
                                         {CreateEventEx, AnyGuid, 0, 0, Warning, 0},
                                         {RegisterNotify, SetupItemGuid, 0, 0, Unsupported, 0}})});
  Out.push_back({"setup-event-warning-then-entry-fails",
                 Failing({{CreateEvent, AnyGuid, 0, 0, Warning, 0},
                          {RegisterNotify, TriggerGuid, 0, 0, NotFound, 0}})});
  // The first rule makes the entry fail, which starts the withdrawal the other two rules then
  // disturb.
  Out.push_back(
      {"withdrawal-fails", Failing({{RegisterNotify, TriggerGuid, 0, 0, OutOfResources, 0},
                                    {Uninstall, AnyGuid, 0, 0, NotFound, 0},
                                    {CloseEvent, AnyGuid, 0, Forever, InvalidParameter, 0}})});
  // The close fails each time, so the event stays open and Standard()'s second ready-to-boot
  // reaches it again.
  Out.push_back({"ready-to-boot-close-fails",
                 Failing({{CloseEvent, AnyGuid, 0, Forever, InvalidParameter, 0}})});
  Out.push_back({"free-fails", Failing({{FreePool, AnyGuid, 0, 0, InvalidParameter, 0}})});
  Out.push_back({"peer-lookups-fail", Failing({{Locate, SetupItemGuid, 0, 0, NotFound, 0},
                                               {Locate, SmbiosGuid, 0, 0, Warning, 0}})});
  return Out;
}

} // namespace Seeds

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "DriverSession.h"

#include "AccessCheck.h"
#include "CallLog.h"
#include "Invariant.h"

#include "BoardServicesDxe.h"

#include <DriverGlobals.h>

#include <BoardFacts.h>

namespace Fuzz {
namespace {

// Resource-locator tokens in table order; LanLocatorRow's is the LAN locator.
constexpr UINT16 LocatorToken(UINTN Row) { return Facts::Setup::Rows[Row].Token; }
// Sets up a fake board from a scenario, loads the driver at the chosen point among the ops, and
// applies each op with its own checks. The session keeps its own copy of the variant and the
// locators next to the tokens the driver reads. An op that changes one must change the other too,
// because InstallTrigger(), for one, predicts a pass from the copied variant. Once the entry has
// failed, ops still run, to show that no notification of the driver does.
constexpr UINTN VariantToken = Facts::Token::BoardVariantFlag;
constexpr UINTN ConfigBaseToken = Facts::Token::PcieConfigBase;

} // namespace

// Only a reference to S is kept, so the scenario must outlive the session.
DriverSession::DriverSession(const DriverScenario &S) : Scenario(S), Variant(S.Variant) {
  Fake::ResetDriverGlobals();
  Fw.InstallPcd();
  Fw.InstallRegisterAccess();
  Fw.Pcd.Set64(ConfigBaseToken, Fake::FakeConfigBase);
  Fw.Pcd.Set8(VariantToken, Variant);
  for (UINTN Row = 0; Row < LocatorRows; Row++) {
    Locators[Row] = Row == LanLocatorRow ? S.Lan.Locator : LocatorValue(S.Locators[Row]);
    Fw.Pcd.Set32(LocatorToken(Row), Locators[Row]);
  }
  Lan.emplace(Fw, S.Lan, S.AcpiControl, S.AcpiBase); // sets the LAN tokens and the PCI space
  ApplySmbiosPeer(S.Smbios, Fw.Smbios);
  ApplyInjections(S.Injections, Fw.Failures);
}

// Runs while Fw still exists, so the process-wide driver values are reset before the firmware they
// were used with goes.
DriverSession::~DriverSession() { Fake::ResetDriverGlobals(); }

VOID DriverSession::Run() {
  // PreLoadOps 7 with two ops gives min(3, 2) = 2: both run before the load.
  const UINTN PreLoad = std::min<UINTN>(Scenario.PreLoadOps % 4, Scenario.Ops.size());
  // The extra round lets the load happen after the last op, and also when there are no ops.
  for (UINTN I = 0; I < Scenario.Ops.size() + 1 && !Stopped; I++) {
    if (I == PreLoad) {
      Load();
    }
    // Load() may have run since the loop test, so Stopped is read again.
    if (I < Scenario.Ops.size() && !Stopped) {
      SetStep("op %llu (code %u)", I, Scenario.Ops[I].Code);
      Apply(Scenario.Ops[I]);
      if (Unloaded) {
        Require(Fw.Events.Runs().size() == RunsAtUnload,
                "a notification ran after the entry failed and withdrew everything");
      }
    }
  }
}

VOID DriverSession::Apply(const Op &O) {
  const size_t Accesses = Fw.Pci.Accesses.size(), Ports = Fw.Ports.Writes.size(),
               Copies = Fw.Pci.Copies.size();
  switch (static_cast<OpCode>(O.Code % static_cast<UINT8>(OpCode::Count))) {
  case OpCode::QueryLan:
    QueryLan();
    return; // checks its own hardware effects
  case OpCode::InstallSetupItem:
    InstallSetupItem(O.Arg % Fake::HostSetupItemRecorder::InstanceCount);
    break;
  case OpCode::InstallSmbios: {
    const size_t Calls = Fw.Boot.Calls.size();
    Fw.InstallSmbiosEdit();
    Require(Fw.Boot.Calls.size() == Calls, "installing the SMBIOS protocol reached the driver");
    break;
  }
  case OpCode::InstallTrigger:
    InstallTrigger();
    break;
  case OpCode::ReadyToBoot:
    ReadyToBoot();
    break;
  case OpCode::SetVariant:
    Variant = O.Arg, Fw.Pcd.Set8(VariantToken, O.Arg);
    break;
  case OpCode::SetLocator:
    SetLocator(O.Arg % LocatorRows, O.Value);
    break;
  case OpCode::SetLinkStatus:
    Lan->SetLinkStatus(O.Arg);
    break;
  default:
    Lan->SetBusSet(O.Arg, O.Value);
    break;
  }
  // Reached by every op but the query; the three sizes were taken before the op ran.
  CheckNoHardware(Accesses, Ports, Copies);
}

VOID DriverSession::SetLocator(UINTN Row, UINT64 Value) {
  // The low byte becomes Code and the upper half Raw: 0x0000123400000003 gives Code 3 and Raw
  // 0x1234, so the locator is 0x1234.
  Locators[Row] = LocatorValue({static_cast<UINT8>(Value), static_cast<UINT32>(Value >> 32)});
  if (Row == LanLocatorRow) {
    Lan->SetLocator(Locators[Row]);
  } else {
    Fw.Pcd.Set32(LocatorToken(Row), Locators[Row]);
  }
}

VOID DriverSession::CheckNoHardware(size_t Accesses, size_t Ports, size_t Copies) {
  if (Fw.Pci.Accesses.size() != Accesses) {
    // The old size is the index of the first access the op added.
    Fail("%s outside the LAN query", Describe(Fw.Pci.Accesses[Accesses]).c_str());
  }
  Require(Fw.Ports.Writes.size() == Ports, "port write outside the LAN query");
  Require(Fw.Pci.Copies.size() == Copies, "device memory copied outside the LAN query");
}

VOID DriverSession::QueryLan() {
  VOID *Interface = nullptr;
  if (EFI_ERROR(Fw.Protocols.Locate(&Facts::Guid::BoardServices, nullptr, &Interface))) {
    return; // not published (yet, or any more): nothing to call
  }
  Require(!Unloaded, "board services reachable after the entry failed");
  Lan->Query(static_cast<BOARD_SERVICES_PROTOCOL *>(Interface)->GetOnboardLanAddresses);
}

} // namespace Fuzz

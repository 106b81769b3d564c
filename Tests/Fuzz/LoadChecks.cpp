// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The load: start-up, the status handed to the dispatcher, what is published
// on success and what is withdrawn on failure.
#include "AccessCheck.h"
#include "CallLog.h"
#include "DriverSession.h"
#include "Invariant.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>

namespace Fuzz {
namespace {

using Fake::Service;

// What the load may call; the two withdrawal services only when it failed.
bool LoadService(Service Which) {
  // The withdrawal services pass here even when the load succeeded; Load() rejects them later,
  // once the status is known.
  switch (Which) {
  case Service::LocateProtocol:
  case Service::InstallProtocolInterface:
  case Service::CreateEventEx:
  case Service::CreateEvent:
  case Service::RegisterProtocolNotify:
  case Service::UninstallProtocolInterface:
  case Service::CloseEvent:
    return true;
  default:
    return false;
  }
}

} // namespace

// Calls the driver's entry point and judges the load by what it added to the logs. Ops may have
// run before it, so the lengths noted first mark where the load's own entries begin. Whether both
// start-up protocols were found decides which hardware and token accesses are expected; the
// returned status then decides between CheckWithdrawn() and CheckPublishedTable().
VOID DriverSession::Load() {
  SetStep("load");
  const size_t Calls = Fw.Boot.Calls.size(), Accesses = Fw.Pci.Accesses.size(),
               Requests = Fw.Pci.Requests.size(), Reads = Fw.Pcd.Reads().size();
  const size_t Ports = Fw.Ports.Writes.size(), Copies = Fw.Pci.Copies.size();
  // Only its address matters, as a non-null image handle; being static, it stays valid after
  // Load() returns.
  static UINT8 ImageHandle;
  // Also kept in EntryStatus, which CheckEntryStatus() and CheckWithdrawn() read.
  const EFI_STATUS Status = EntryStatus = ModuleEntryPoint(&ImageHandle, Fw.SystemTable());

  for (size_t I = Calls; I < Fw.Boot.Calls.size(); I++) {
    Require(LoadService(Fw.Boot.Calls[I].Which), "the load called %s",
            Fake::ServiceName(Fw.Boot.Calls[I].Which));
  }
  Require(Fw.Ports.Writes.size() == Ports && Fw.Pci.Copies.size() == Copies,
          "the load wrote a port or copied device memory");

  const auto Register =
      CallsSince(Fw.Boot, Calls, Service::LocateProtocol, &Facts::Guid::RegisterAccess);
  const auto Pcd = CallsSince(Fw.Boot, Calls, Service::LocateProtocol, &Facts::Guid::Pcd);
  // The indexing with [0] below depends on exactly one lookup of each protocol.
  Require(Register.size() == 1 && Pcd.size() == 1,
          "start-up located the register-access protocol %zu times and the PCD protocol %zu times",
          Register.size(), Pcd.size());
  // Both lookups were required above, so the entry must try the second even when the first fails.
  // The exact total then rules out any further call: a log of 5 entries before the load must hold
  // 7 after it.
  if (EFI_ERROR(Register[0]->Status) || EFI_ERROR(Pcd[0]->Status)) {
    Require(Status == EFI_NOT_FOUND, "start-up without its protocols returned 0x%llx", Status);
    Require(Fw.Boot.Calls.size() == Calls + 2, "start-up without its protocols went on");
    Require(Fw.Pci.Accesses.size() == Accesses && Fw.Pcd.Reads().size() == Reads,
            "start-up without its protocols touched a register or a token");
  } else {
    RequireAccesses(Fw.Pci.Accesses, Accesses, OutsideLoadLane,
                    ExpectedAcpiAccesses(Scenario.AcpiControl));
    Require(Fw.Pci.Requests.size() == Requests,
            "the ACPI registers were reached through the register-access protocol");
    // The count is tested first; with exactly one read added, back() is the load's own.
    Require(Fw.Pcd.Reads().size() == Reads + 1 &&
                Fw.Pcd.Reads().back().Token == Facts::Token::PcieConfigBase &&
                Fw.Pcd.Reads().back().Width == Facts::Token::PcieConfigBaseWidth,
            "the load reads token 107 at 64 bits and nothing else");
    CheckEntryStatus(Calls);
  }

  // The failure may come from start-up or from the clean-up registration; the same withdrawal is
  // due in both cases.
  if (EFI_ERROR(Status)) {
    CheckWithdrawn(Calls);
  } else {
    Require(Fw.Boot.CallCount(Service::UninstallProtocolInterface) == 0 &&
                CallsSince(Fw.Boot, Calls, Service::CloseEvent).empty(),
            "a load that succeeded withdrew something");
    CheckPublishedTable(Calls);
  }
}

// The last registration decides: a failed event creation skips it.
VOID DriverSession::CheckEntryStatus(size_t Calls) {
  // Only plain CreateEvent calls are counted, not CreateEventEx. The order matters: the checks
  // below tie the first event to the setup-item registration and the second to the clean-up one.
  const auto Creates = CallsSince(Fw.Boot, Calls, Service::CreateEvent);
  const auto SetupNotify =
      CallsSince(Fw.Boot, Calls, Service::RegisterProtocolNotify, &Facts::Guid::SetupItemHide);
  const auto CleanupNotify =
      CallsSince(Fw.Boot, Calls, Service::RegisterProtocolNotify, &Facts::Guid::CleanupTrigger);
  Require(Creates.size() == 2, "the entry created %zu notification events, not 2", Creates.size());
  for (const auto &Event : Fw.Events.Events()) {
    Require(Event->NotifyTpl == TPL_CALLBACK, "an event notifies at TPL %llu", Event->NotifyTpl);
  }
  // A registration needs its event, so a failed creation must be followed by none and a successful
  // one by exactly one.
  Require(SetupNotify.size() == (Creates[0]->Status == EFI_SUCCESS ? 1u : 0u),
          "setup-item registration does not follow its event creation (0x%llx)",
          Creates[0]->Status);
  Require(CleanupNotify.size() == (Creates[1]->Status == EFI_SUCCESS ? 1u : 0u),
          "clean-up registration does not follow its event creation (0x%llx)", Creates[1]->Status);
  // If the second creation fails, its status is the expected result; otherwise the clean-up
  // registration's status is. Trouble on the setup-item side does not show: with the first
  // creation failed and the clean-up registration successful, the entry must still return success.
  const EFI_STATUS Expected = CleanupNotify.empty() ? Creates[1]->Status : CleanupNotify[0]->Status;
  Require(EntryStatus == Expected,
          "the entry returned 0x%llx, the clean-up registration gave 0x%llx", EntryStatus,
          Expected);
}

// Each protocol entry answers as published; the LAN entry is exercised by the queries.
VOID DriverSession::CheckPublishedTable(size_t Calls) {
  const auto Installs =
      CallsSince(Fw.Boot, Calls, Service::InstallProtocolInterface, &Facts::Guid::BoardServices);
  Require(Installs.size() == 1, "board services installed %zu times", Installs.size());
  VOID *Interface = nullptr;
  const bool Found =
      !EFI_ERROR(Fw.Protocols.Locate(&Facts::Guid::BoardServices, nullptr, &Interface));
  Require(Found == !EFI_ERROR(Installs[0]->Status),
          "board services %s after an install that returned 0x%llx", Found ? "present" : "missing",
          Installs[0]->Status);
  if (!Found) {
    return;
  }
  const auto *Table = static_cast<const BOARD_SERVICES_PROTOCOL *>(Interface);
  Require(Table->Entry0() == FALSE && Table->Entry2() == FALSE && Table->Entry5() == FALSE,
          "a FALSE entry answered TRUE");
  Require(Table->Entry1() == 0 && Table->Entry6() == 0 && Table->Entry7() == 0,
          "a zero entry answered non-zero");
  Require(Table->Entry3 == nullptr && Table->Reserved[0] == nullptr &&
              Table->Reserved[1] == nullptr && Table->Reserved[2] == nullptr &&
              Table->GetOnboardLanAddresses != nullptr,
          "the published table's empty and working slots are not as published");
}

// After a failed entry the image is unloaded: nothing may lead into it, unless
// the very call that would withdraw it failed.
VOID DriverSession::CheckWithdrawn(size_t Calls) {
  // From here on QueryLan() treats a reachable table as an error, and Run() compares the number of
  // notification runs with RunsAtUnload after each op.
  Unloaded = true;
  RunsAtUnload = Fw.Events.Runs().size();
  bool Residue = false;
  if (Fw.Protocols.InstanceCount(Facts::Guid::BoardServices) != 0) {
    const auto Uninstalls = CallsSince(Fw.Boot, Calls, Service::UninstallProtocolInterface,
                                       &Facts::Guid::BoardServices);
    // A table that is still installed is accepted only if the driver tried to uninstall it and its
    // last attempt failed.
    Require(!Uninstalls.empty() && EFI_ERROR(Uninstalls.back()->Status),
            "board services still installed after the entry returned 0x%llx", EntryStatus);
    Residue = true;
  }
  for (const auto &Event : Fw.Events.Events()) { // the harness creates none: each is the driver's
    if (!Event->Closed) {
      // An open event is excused only by a failed CloseEvent on that same event; a failure on
      // another one does not count.
      Require(FailedOn(Fw.Boot, Calls, Service::CloseEvent, Event.get()),
              "%s event still open after the entry returned 0x%llx",
              Event->InGroup ? "ready-to-boot" : "notification", EntryStatus);
      Residue = true;
    }
  }
  // Closing an event also ends its protocol registration, so an event that could not be closed may
  // rightly leave one behind. The counts must therefore be zero only when nothing else remained.
  if (!Residue) {
    Require(Fw.Protocols.RegistrationCount(Facts::Guid::SetupItemHide) == 0 &&
                Fw.Protocols.RegistrationCount(Facts::Guid::CleanupTrigger) == 0,
            "a protocol notification is still registered after the entry failed");
  }
  // Residue still leads into an image that is gone, so Run() ends. After a complete withdrawal the
  // remaining ops go on, to show that none of them reaches the driver.
  Stopped = Residue;
}

} // namespace Fuzz

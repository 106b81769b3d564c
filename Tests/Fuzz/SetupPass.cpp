// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The setup-item pass, held to the requests the tokens imply.
#include "CallLog.h"
#include "DriverSession.h"
#include "Invariant.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>
#include <SetupOracle.h>

#include <string>

namespace Fuzz {

using Fake::Service;

// Every log is append-only from here, so the sizes taken before the install mark where this call's
// entries begin and earlier setup passes are not judged again. The expected outcome uses Locators
// and Variant as they stand now, so a change to either must be recorded before this runs.
VOID DriverSession::InstallSetupItem(UINTN Instance) {
  const size_t Armed = Fw.Protocols.RegistrationCount(Facts::Guid::SetupItemHide);
  const size_t Calls = Fw.Boot.Calls.size(), Requests = Fw.SetupItems.Requests.size(),
               Reads = Fw.Pcd.Reads().size(), Runs = Fw.Events.Runs().size();
  if (!FirstSetupInstance) {
    FirstSetupInstance = Instance; // a look-up without a key finds the first installed
  }
  Fw.InstallSetupItemHide(Instance);

  Require(RunsSince(Fw.Events, Runs, OnSetupItemProtocol) == Armed,
          "%zu setup-item passes for %zu registrations",
          RunsSince(Fw.Events, Runs, OnSetupItemProtocol), Armed);
  const auto Locates =
      CallsSince(Fw.Boot, Calls, Service::LocateProtocol, &Facts::Guid::SetupItemHide);
  // Both counts are needed: the first finds a look-up of this protocol for each registration, and
  // the second counts boot-service calls of every kind, so an extra call to another service fails
  // as well.
  Require(Locates.size() == Armed && Fw.Boot.Calls.size() - Calls == Armed,
          "a setup-item pass called more than one look-up of its protocol");
  // The expectations of all passes are joined in look-up order. Each depends on the status its own
  // look-up returned, so a failed look-up is judged by what the oracle gives for that status.
  std::vector<Oracle::HideRequest> Expected;
  std::vector<Oracle::TokenRead> ExpectedReads;
  for (const Fake::ServiceCall *Locate : Locates) {
    const Oracle::SetupPass Pass = Oracle::ExpectedSetupPass(Locate->Status, Locators, Variant);
    Expected.insert(Expected.end(), Pass.Requests, Pass.Requests + Pass.RequestCount);
    ExpectedReads.insert(ExpectedReads.end(), Pass.Reads, Pass.Reads + Pass.ReadCount);
  }

  const auto &Made = Fw.SetupItems.Requests;
  Require(Made.size() - Requests == Expected.size(), "%zu hide requests, the tokens give %zu",
          Made.size() - Requests, Expected.size());
  // Requests are compared by position, so the right set in a different order still fails. Indexing
  // from Requests relies on the count check above.
  for (size_t I = 0; I < Expected.size(); I++) {
    const Fake::HideRequest &R = Made[Requests + I];
    // If instance 1 was installed first and this call installs instance 2, the requests must still
    // arrive on instance 1.
    if (!Oracle::SameForm(R.Form.c_str(), Expected[I].Form) || R.Item != Expected[I].Item ||
        R.Instance != *FirstSetupInstance || R.Tpl != TPL_CALLBACK) {
      Fail(
          "hide request %zu is (\"%s\", %u) on instance %llu, the tokens give (\"%s\", %u) on %llu",
          I, R.Form.c_str(), R.Item, R.Instance, Expected[I].Form, Expected[I].Item,
          *FirstSetupInstance);
    }
  }
  const auto &Log = Fw.Pcd.Reads();
  Require(Log.size() - Reads == ExpectedReads.size(),
          "%zu token reads in the setup passes, not %zu", Log.size() - Reads, ExpectedReads.size());
  // Token and width must both match in order; reading the right token at another width is a
  // failure.
  for (size_t I = 0; I < ExpectedReads.size(); I++) {
    Require(Log[Reads + I].Token == ExpectedReads[I].Token &&
                Log[Reads + I].Width == ExpectedReads[I].Width,
            "setup token read %zu is %llu/%u-bit, not %u/%u-bit", I, Log[Reads + I].Token,
            Log[Reads + I].Width, ExpectedReads[I].Token, ExpectedReads[I].Width);
  }
}

} // namespace Fuzz

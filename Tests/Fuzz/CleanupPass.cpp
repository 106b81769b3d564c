// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The SMBIOS clean-up pass and the ready-to-boot event: what the driver does
// with the peer's answers, and that it owns exactly the buffers handed to it.
#include "CallLog.h"
#include "DriverSession.h"
#include "Invariant.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>
#include <SmbiosOracle.h>

namespace Fuzz {

using Fake::Service;

// Drives the two events and judges each from what the fakes logged while it ran. Both methods note
// the log sizes before the event and afterwards look only at entries past them, so earlier steps
// cannot disturb the result. InstallTrigger() feeds the look-up status and the peer's answers to
// an oracle, then holds the driver's reads, deletes and frees to the pass it returns.
// ReadyToBoot() needs no oracle, since the one permitted effect is closing the signalled events.
VOID DriverSession::InstallTrigger() {
  const size_t Armed = Fw.Protocols.RegistrationCount(Facts::Guid::CleanupTrigger);
  Require(Armed <= 1, "%zu clean-up registrations", Armed);
  const size_t Calls = Fw.Boot.Calls.size(), Reads = Fw.Smbios.Reads.size(),
               Deletes = Fw.Smbios.Deletes.size(), Tokens = Fw.Pcd.Reads().size(),
               Runs = Fw.Events.Runs().size();
  Fw.InstallCleanupTrigger();

  Require(RunsSince(Fw.Events, Runs, OnCleanupTrigger) == Armed,
          "clean-up passes do not match registrations");
  const auto Locates =
      CallsSince(Fw.Boot, Calls, Service::LocateProtocol, &Facts::Guid::SmbiosEdit);
  // With Armed at most 1, this is also what makes Locates[0] exist below whenever a pass ran.
  Require(Locates.size() == Armed, "a clean-up pass looked up the SMBIOS protocol %zu times",
          Locates.size());
  // What the peer answered each read, for the oracle to say what follows.
  const size_t NewReads = Fw.Smbios.Reads.size() - Reads;
  Oracle::StructureAnswer Answers[2] = {};
  // The cap keeps a third read from writing past Answers; the count check below is what judges
  // extra reads.
  for (size_t I = 0; I < NewReads && I < 2; I++) {
    const Fake::SmbiosRead &R = Fw.Smbios.Reads[Reads + I];
    Answers[I] = {R.Status, R.Buffer != nullptr, R.Handle};
  }
  // Unarmed, there is no pass: as if the look-up had failed.
  const EFI_STATUS LookUp = Armed == 1 ? Locates[0]->Status : EFI_NOT_FOUND;
  const Oracle::CleanupPass Pass = Oracle::ExpectedCleanupPass(LookUp, Variant, Answers);

  const size_t TokenReads = Fw.Pcd.Reads().size() - Tokens;
  // back() is only reached when one read is expected and exactly one was logged, so it is this
  // pass's read and not an older one.
  Require(
      TokenReads == (Pass.ReadsFlag ? 1u : 0u) &&
          (!Pass.ReadsFlag || (Fw.Pcd.Reads().back().Token == Facts::Token::BoardVariantFlag &&
                               Fw.Pcd.Reads().back().Width == Facts::Token::BoardVariantFlagWidth)),
      "a clean-up pass reads the 8-bit variant flag once it has the protocol, and nothing else");

  Require(NewReads == Pass.ReadCount, "%zu SMBIOS reads with variant %u, the design gives %llu",
          NewReads, Variant, Pass.ReadCount);
  for (size_t I = 0; I < NewReads; I++) {
    const Fake::SmbiosRead &R = Fw.Smbios.Reads[Reads + I];
    Require(R.Type == Pass.Reads[I].Type && R.Instance == Pass.Reads[I].Instance &&
                R.Tpl == TPL_CALLBACK,
            "SMBIOS read %zu is type %u instance %u at TPL %llu", I, R.Type, R.Instance, R.Tpl);
  }
  const std::vector<UINT16> Deleted(Fw.Smbios.Deletes.begin() + Deletes, Fw.Smbios.Deletes.end());
  // Vectors compare element by element, so the handles must also come in the oracle's order.
  Require(Deleted == std::vector<UINT16>(Pass.Deletes, Pass.Deletes + Pass.DeleteCount),
          "%zu structures deleted, the design gives %llu", Deleted.size(), Pass.DeleteCount);
  std::vector<const VOID *> Buffers;
  for (UINTN I = 0; I < Pass.FreeCount; I++) {
    // Pass.Freed holds positions among this pass's reads: with Reads at 4, a position of 1 is log
    // entry 5.
    Buffers.push_back(Fw.Smbios.Reads[Reads + Pass.Freed[I]].Buffer);
  }

  // Every buffer handed over is freed once, nothing else is, and nothing
  // but the look-up and those frees is called.
  std::vector<const VOID *> Freed;
  for (size_t I = Calls; I < Fw.Boot.Calls.size(); I++) {
    const Fake::ServiceCall &C = Fw.Boot.Calls[I];
    if (C.Which == Service::FreePool) {
      Freed.push_back(C.Pointer);
    } else {
      Require(C.Which == Service::LocateProtocol, "a clean-up pass called %s",
              Fake::ServiceName(C.Which));
    }
  }
  Require(Freed == Buffers, "%zu buffers freed, %zu handed over (first freed %p)", Freed.size(),
          Buffers.size(), Freed.empty() ? nullptr : Freed[0]);
}

VOID DriverSession::ReadyToBoot() {
  // Gathered before the signal, because the notification closes these events and they would no
  // longer pass the filter.
  std::vector<const Fake::EventRecord *> Members;
  for (const auto &Event : Fw.Events.Events()) {
    if (!Event->Closed && Event->InGroup && GuidEqual(Event->Group, Facts::Guid::ReadyToBoot)) {
      Members.push_back(Event.get());
    }
  }
  const size_t Calls = Fw.Boot.Calls.size(), Runs = Fw.Events.Runs().size();
  Require(Fw.Events.SignalGroup(Facts::Guid::ReadyToBoot) == Members.size(),
          "group membership changed");
  // The first count covers OnReadyToBoot, the second every notification, so equality of both
  // leaves no room for another one.
  Require(RunsSince(Fw.Events, Runs, OnReadyToBoot) == Members.size() &&
              Fw.Events.Runs().size() - Runs == Members.size(),
          "ready-to-boot ran something other than its own notification");
  const auto Closes = CallsSince(Fw.Boot, Calls, Service::CloseEvent);
  Require(Closes.size() == Members.size() && Fw.Boot.Calls.size() - Calls == Members.size(),
          "the ready-to-boot notification does more than close its event");
  for (size_t I = 0; I < Members.size(); I++) {
    Require(Closes[I]->Pointer == Members[I],
            "the ready-to-boot notification closed another event");
    // A close that an injected failure refused may leave the event open; it is then a member again
    // at the next signal.
    Require(Members[I]->Closed || EFI_ERROR(Closes[I]->Status),
            "the ready-to-boot event is still open");
  }
}

} // namespace Fuzz

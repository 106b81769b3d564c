// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "LanBench.h"

#include "AccessCheck.h"
#include "CallerBuffers.h"
#include "Invariant.h"

#include <BoardFacts.h>

#include <cstring>

namespace Fuzz {
namespace {

using Facts::Token::LanBusSets;

// The modulo turns any placement byte into a valid case. Located asks the oracle where these
// tokens put the bridge; the default leaves the topology without one.
std::optional<PciLocation> BridgeLocation(const LanInputs &In, const LanTokens &Tokens) {
  switch (static_cast<BridgePlacement>(In.Placement % static_cast<UINT8>(BridgePlacement::Count))) {
  case BridgePlacement::Located:
    return LocationOf(Oracle::ExpectedLanBridge(Tokens).Bdf);
  case BridgePlacement::Explicit:
    return LocationOf(In.ExplicitBridge);
  default:
    return std::nullopt;
  }
}

// Prints the presence byte, then the other six as four and two, such as "01 00112233 4455": 16
// characters, well within the buffer.
std::string Hex(const UINT8 *Bytes) {
  char Text[32];
  std::snprintf(Text, sizeof(Text), "%02x %02x%02x%02x%02x %02x%02x", Bytes[0], Bytes[1], Bytes[2],
                Bytes[3], Bytes[4], Bytes[5], Bytes[6]);
  return Text;
}

} // namespace

LanBench::LanBench(Fake::FakeFirmware &Fw, const LanInputs &In, UINT8 AcpiControl, UINT16 AcpiBase)
    : Fw(Fw), BufferShift(In.BufferShift) {
  // Tokens must be filled before BuildTopology is called, because a Located bridge is placed from
  // them.
  Tokens.Locator = In.Locator;
  std::copy(std::begin(In.BusSets), std::end(In.BusSets), Tokens.BusSets);
  Images = BuildTopology(In, BridgeLocation(In, Tokens), AcpiControl, AcpiBase);
  Images.Load(Fw.Pci);
  Fw.Pcd.Set32(Facts::Token::LanBridgeLocator, Tokens.Locator);
  for (UINTN I = 0; I < 4; I++) {
    Fw.Pcd.Set64(LanBusSets[I], Tokens.BusSets[I]);
  }
}

// The value goes to both the model's tokens and the fake PCD, or prediction and driver would work
// from different inputs. The topology is not rebuilt, so the bridge stays where the constructor
// put it.
VOID LanBench::SetLocator(UINT32 Value) {
  Tokens.Locator = Value;
  Fw.Pcd.Set32(Facts::Token::LanBridgeLocator, Value);
}

VOID LanBench::SetBusSet(UINTN Index, UINT64 Value) {
  // Any index is folded onto the four sets: 6 changes set 2.
  Tokens.BusSets[Index % 4] = Value;
  Fw.Pcd.Set64(LanBusSets[Index % 4], Value);
}

VOID LanBench::SetLinkStatus(UINT8 Value) {
  // Without an uplink in the topology the change is dropped. Otherwise the image and the fake
  // device are updated together, since the prediction reads one and the driver the other.
  if (FunctionImage *Uplink = Images.Find(UplinkAt)) {
    Uplink->LinkStatus = Value;
    Fw.Pci.Find(UplinkAt)->Set8(Facts::Uplink::LinkStatusRegister, Value);
  }
}

VOID LanBench::Query(BOARD_SERVICES_GET_ONBOARD_LAN_ADDRESSES Entry) {
  // The fake's logs keep growing from query to query. These sizes mark where this call's entries
  // begin, and each check below looks only past its mark.
  const size_t Accesses = Fw.Pci.Accesses.size();
  const size_t Reads = Fw.Pcd.Reads().size();
  const size_t Copies = Fw.Pci.Copies.size();
  const size_t Ports = Fw.Ports.Writes.size();
  const size_t Calls = Fw.Boot.Calls.size();
  // Must run exactly once per query: it also advances the command registers in Images, and a
  // second run would predict from the state after the call.
  const LanExpectation Expected = ReferenceQuery(Tokens, Images);

  CallerBuffers Buffers(BufferShift);
  const EFI_STATUS Status = Entry(Buffers.First(), Buffers.Second());
  Buffers.CheckFences();
  Require(Status == EFI_SUCCESS, "the query returned 0x%llx", Status);

  RequireAccesses(Fw.Pci.Accesses, Accesses, OutsideQueryLane, Expected.Accesses);

  const auto &PcdLog = Fw.Pcd.Reads();
  // Equal counts are required first, so the loop can index both logs by the same I.
  Require(PcdLog.size() - Reads == Expected.PcdReads.size(),
          "%zu token reads, the design gives %zu", PcdLog.size() - Reads, Expected.PcdReads.size());
  for (size_t I = 0; I < Expected.PcdReads.size(); I++) {
    const Fake::PcdRead &A = PcdLog[Reads + I], &E = Expected.PcdReads[I];
    Require(A.Token == E.Token && A.Width == E.Width,
            "token read %zu is %llu/%u-bit, not %llu/%u-bit", I, A.Token, A.Width, E.Token,
            E.Width);
  }

  const std::vector<Fake::DeviceCopy> Made(Fw.Pci.Copies.begin() + Copies, Fw.Pci.Copies.end());
  if (Made != Expected.Copies) {
    Fail("device memory copied %zu times (first from 0x%llx), the design gives %zu (first from "
         "0x%llx)",
         Made.size(), Made.empty() ? 0ULL : Made[0].Source, Expected.Copies.size(),
         Expected.Copies.empty() ? 0ULL : Expected.Copies[0].Source);
  }

  const std::vector<Fake::PortWrite> Written(Fw.Ports.Writes.begin() + Ports,
                                             Fw.Ports.Writes.end());
  // Each write is checked by itself first, so a stray one is reported with its port and value and
  // not just as a wrong count.
  for (const Fake::PortWrite &W : Written) {
    Require(W.Port == Facts::Uplink::ResetPort && W.Value == Facts::Uplink::HardReset,
            "port write 0x%02x to 0x%x", W.Value, W.Port);
  }
  // The message arguments are evaluated even when the check holds, so the prediction must contain
  // at least one access. Its first value is the one printed as the link status.
  Require(Written == Expected.Ports,
          "%zu reset writes, the design gives %zu for link status 0x%02x", Written.size(),
          Expected.Ports.size(), Expected.Accesses[0].Value);

  // CopyMem is the one boot service the query may call; another logged past the mark fails.
  for (size_t I = Calls; I < Fw.Boot.Calls.size(); I++) {
    Require(Fw.Boot.Calls[I].Which == Fake::Service::CopyMem, "the query called %s",
            Fake::ServiceName(Fw.Boot.Calls[I].Which));
  }

  CheckRecords(Buffers.Record(0), Expected.Records[0], "function 0");
  CheckRecords(Buffers.Record(1), Expected.Records[1], "function 1");
}

// Checks the record's own form before its content: presence is 0 or 1, and an absent function
// leaves the other six bytes zero. A malformed record thus gets a more exact message than the
// final comparison gives.
VOID LanBench::CheckRecords(const UINT8 *Actual, const UINT8 (&Expected)[7], const char *Which) {
  Require(Actual[0] <= 1, "%s presence byte is %u", Which, Actual[0]);
  if (Actual[0] == 0) {
    for (UINTN I = 1; I < 7; I++) {
      Require(Actual[I] == 0, "%s is absent but record byte %llu is 0x%02x", Which, I, Actual[I]);
    }
  }
  if (std::memcmp(Actual, Expected, 7) != 0) {
    Fail("%s record is %s, the design gives %s", Which, Hex(Actual).c_str(), Hex(Expected).c_str());
  }
}

} // namespace Fuzz

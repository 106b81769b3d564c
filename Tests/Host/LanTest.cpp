// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "LanTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>

using namespace Fake::Board;

namespace {

UINT32 ConfigOf(const VOID *Context, Oracle::PciLocation At, UINT16 Register, UINT8 Width) {
  const Fake::PciFunction *F = static_cast<const Fake::PciModel *>(Context)->Find(At);
  if (F == nullptr || !F->Defined(Register, Width)) {
    // An absent function or undefined register reads as all ones: width 1 gives (1 << 8) - 1 =
    // 0xFF and width 2 gives 0xFFFF. Width 4 is set apart because shifting a 32-bit value by 32 is
    // undefined.
    return Width == 4 ? 0xFFFFFFFF : (1u << (8 * Width)) - 1;
  }
  return F->Get(Register, Width);
}

VOID MemoryOf(const VOID *Context, UINT64 Address, UINT8 *Into, UINTN Count) {
  if (!static_cast<const Fake::PciModel *>(Context)->PeekDevice(Address, Into, Count)) {
    ADD_FAILURE() << "the oracle reads device memory at 0x" << std::hex << Address
                  << " that the board does not model";
  }
}

} // namespace

void Oracle::PrintTo(const ConfigAccess &A, std::ostream *Out) {
  *Out << std::hex << +A.Width << "-byte " << (A.Write ? "write" : "read") << " of 0x" << A.Register
       << " at " << +A.At.Bus << ":" << +A.At.Device << "." << +A.At.Function << " (0x" << A.Value
       << ")";
}

void LanTest::SetUp() {
  FirmwareTest::SetUp();
  Build(Fw);
  // Tokens is not read back from the fake, so these values must match what Build stored. Bus sets
  // after the first stay zero.
  Tokens.Locator = LanLocator;
  Tokens.BusSets[0] = LanBusSet1;
  AttachDriver();
}

EFI_STATUS LanTest::Query() {
  First.assign(10, FirstFill);
  Second.assign(7, SecondFill);
  return GetOnboardLanAddresses(First.data(), Second.data());
}

VOID LanTest::SetLocator(UINT32 Value) {
  Tokens.Locator = Value;
  Fw.Pcd.Set32(Facts::Token::LanBridgeLocator, Value);
}

VOID LanTest::SetBusSet(UINTN Index, UINT64 Value) {
  Tokens.BusSets[Index] = Value;
  Fw.Pcd.Set64(Facts::Token::LanBusSets[Index], Value);
}

Oracle::LanBoard LanTest::Answers() const { return {&Fw.Pci, ConfigOf, MemoryOf, nullptr}; }

std::vector<Oracle::ConfigAccess> LanTest::AccessesSince(UINTN From) const {
  std::vector<Oracle::ConfigAccess> Out;
  for (UINTN I = From; I < Fw.Pci.Accesses.size(); I++) {
    const Fake::ConfigAccess &A = Fw.Pci.Accesses[I];
    Out.push_back({{A.At.Bus, A.At.Device, A.At.Function}, A.Register, A.Width, A.Write, A.Value});
  }
  return Out;
}

const Oracle::LanQuery &LanTest::QueryAsOracle() {
  const UINTN Accesses = Fw.Pci.Accesses.size(), Reads = Fw.Pcd.Reads().size(),
              Copies = Fw.Pci.Copies.size(), Ports = Fw.Ports.Writes.size();
  // The prediction comes before the call because the driver may write the command register, and
  // the oracle must see the board as it was.
  Oracle::ExpectLanQuery(Tokens, Answers(), Expected);

  EXPECT_EQ(Query(), EFI_SUCCESS);
  EXPECT_EQ(AccessesSince(Accesses),
            std::vector<Oracle::ConfigAccess>(Expected.Trace.Accesses,
                                              Expected.Trace.Accesses + Expected.Trace.Count));
  std::vector<std::pair<UINTN, UINT8>> TokenReads, ExpectedReads;
  for (UINTN I = Reads; I < Fw.Pcd.Reads().size(); I++) {
    TokenReads.push_back({Fw.Pcd.Reads()[I].Token, Fw.Pcd.Reads()[I].Width});
  }
  for (UINTN I = 0; I < Expected.ReadCount; I++) {
    ExpectedReads.push_back({Expected.Reads[I].Token, Expected.Reads[I].Width});
  }
  EXPECT_EQ(TokenReads, ExpectedReads);
  std::vector<Fake::DeviceCopy> ExpectedCopies;
  for (const Oracle::LanFunction &F : Expected.Functions) {
    for (UINTN I = 0; I < F.CopyCount; I++) {
      ExpectedCopies.push_back({F.Copies[I].Source, F.Copies[I].Length});
    }
  }
  EXPECT_EQ(std::vector<Fake::DeviceCopy>(Fw.Pci.Copies.begin() + Copies, Fw.Pci.Copies.end()),
            ExpectedCopies);
  std::vector<Fake::PortWrite> ExpectedPorts;
  if (Expected.Resets) {
    ExpectedPorts.push_back({Facts::Uplink::ResetPort, Facts::Uplink::HardReset});
  }
  EXPECT_EQ(std::vector<Fake::PortWrite>(Fw.Ports.Writes.begin() + Ports, Fw.Ports.Writes.end()),
            ExpectedPorts);
  EXPECT_EQ(std::vector<UINT8>(First.begin(), First.begin() + 3), std::vector<UINT8>(3, FirstFill))
      << "the first three bytes are the caller's";
  EXPECT_EQ(FirstRecord(), Record(Expected.Functions[0].Record));
  EXPECT_EQ(Second, Record(Expected.Functions[1].Record));
  return Expected;
}

void LanTest::PlaceLanDevice(std::optional<UINT8> Bus) {
  // Clears LanBus first, so passing LanBus itself puts the pair back, and no Bus leaves it
  // removed. Functions placed on another bus by an earlier call stay there.
  for (UINT8 Function : {0, 1}) {
    Fw.Pci.Remove({LanBus, 0, Function});
    if (Bus) {
      AddLanFunction(Fw, {*Bus, 0, Function}, LanBar[Function], LanMac[Function]);
    }
  }
}

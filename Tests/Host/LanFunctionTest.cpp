// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// One LAN function's record: presence, the command register, where the
// device memory is, and what is copied out of it, each held to the oracle.
#include "LanTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>

using namespace Fake::Board;
using Fake::PciLocation;

namespace {

constexpr PciLocation Function0 = {LanBus, 0, 0};
constexpr PciLocation Function1 = {LanBus, 0, 1};
constexpr BdfWord Function0Bdf = LanBus << 8;

class LanFunctionTest : public LanTest {
protected:
  // Reads function 0's record through the driver and holds its accesses,
  // copies and record to the oracle's; returns the oracle's function.
  Oracle::LanFunction ReadFunction0AsOracle() {
    static Oracle::AccessTrace Trace;
    Trace.Count = 0;
    const Oracle::LanFunction F = Oracle::ExpectedLanFunction(Answers(), {LanBus, 0, 0}, Trace);
    std::vector<UINT8> Got(7, 0xEE);
    EXPECT_EQ(ReadLanFunction(Function0Bdf, Got.data()), EFI_SUCCESS);
    EXPECT_EQ(Got, Record(F.Record));
    EXPECT_EQ(AccessesSince(0),
              std::vector<Oracle::ConfigAccess>(Trace.Accesses, Trace.Accesses + Trace.Count));
    std::vector<Fake::DeviceCopy> Copies;
    for (UINTN I = 0; I < F.CopyCount; I++) {
      Copies.push_back({F.Copies[I].Source, F.Copies[I].Length});
    }
    EXPECT_EQ(Fw.Pci.Copies, Copies);
    return F;
  }
  std::vector<UINT16> CommandWrites() const {
    std::vector<UINT16> Out;
    for (const Fake::ConfigAccess &A : Fw.Pci.Accesses) {
      if (A.Write) {
        EXPECT_EQ(A.At, Function0);
        EXPECT_EQ(A.Register, Facts::Lan::CommandRegister);
        EXPECT_EQ(A.Width, 2);
        Out.push_back(static_cast<UINT16>(A.Value));
      }
    }
    return Out;
  }
  static std::vector<UINT16> WritesOf(const Oracle::LanFunction &F) {
    return F.CommandWritten ? std::vector<UINT16>{F.Command} : std::vector<UINT16>{};
  }
};

TEST_F(LanFunctionTest, Function1Absent_SecondRecordAllZeroFirstStillPresent) {
  Fw.Pci.Remove(Function1);

  QueryAsOracle();
  EXPECT_EQ(FirstRecord()[0], 1);
  EXPECT_EQ(Second, std::vector<UINT8>(7, 0));
  EXPECT_EQ(Fw.Pci.Copies.size(), 2u) << "nothing copied for the absent function";
}

class CommandRegisterTest : public LanFunctionTest, public ::testing::WithParamInterface<UINT16> {};

TEST_P(CommandRegisterTest, DecodeBits_EnabledOnlyWhenBothAreClear) {
  Fw.Pci.Find(Function0)->Set16(Facts::Lan::CommandRegister, GetParam());

  const Oracle::LanFunction F = ReadFunction0AsOracle();
  EXPECT_EQ(CommandWrites(), WritesOf(F));
}

INSTANTIATE_TEST_SUITE_P(Table, CommandRegisterTest,
                         ::testing::Values(0x0000, 0x0400, 0x0001, 0x0002, 0x0004, 0x0006, 0x0507));

// Where the device memory is. BAR1 is always modelled, so a read of it shows
// even where the driver must not make one.
struct BarCase {
  const char *Name;
  UINT32 Bar0, Bar1;
  friend void PrintTo(const BarCase &C, std::ostream *Out) { *Out << C.Name; }
};

class BaseAddressTest : public LanFunctionTest, public ::testing::WithParamInterface<BarCase> {
protected:
  Oracle::LanFunction ReadWithBars() {
    Fw.Pci.Find(Function0)->SetBars(GetParam().Bar0, GetParam().Bar1);
    const Oracle::LanFunction F = ReadFunction0AsOracle();
    EXPECT_EQ(Fw.Pci.AccessCount(Function0, Facts::Lan::Bar1Register, false), F.Bar1Read ? 1u : 0u);
    EXPECT_EQ(CommandWrites(), WritesOf(F)) << "decoding is enabled either way";
    return F;
  }
};

using MemoryBarTest = BaseAddressTest;
using NoMemoryBarTest = BaseAddressTest;

TEST_P(MemoryBarTest, MemoryBar0_AddressCopiedFromItsMaskedBase) {
  const Oracle::LanFunction F = ReadWithBars();
  EXPECT_EQ(std::vector<UINT8>(F.Record + 1, F.Record + 7),
            std::vector<UINT8>(std::begin(LanMac[0]), std::end(LanMac[0])))
      << "the planted address, found at the masked base";
}

INSTANTIATE_TEST_SUITE_P(Table, MemoryBarTest,
                         ::testing::Values(BarCase{"Memory32", 0xC0000000, 0xDEADBEEF},
                                           BarCase{"Memory32Prefetchable", 0xC0000008, 0xDEADBEEF},
                                           BarCase{"Memory32Below1M", 0x000C0002, 0xDEADBEEF},
                                           BarCase{"Memory64", 0x8000000C, 0x00000060},
                                           BarCase{"Memory64HighHalfOnly", 0x00000004, 0x00000001}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// An I/O BAR0, or a memory base of zero, names no device memory: the function
// is reported present with a zero address and nothing is copied.
TEST_P(NoMemoryBarTest, IoOrZeroBar0_PresentWithZeroAddressAndNothingCopied) {
  EXPECT_EQ(Record(ReadWithBars().Record), (std::vector<UINT8>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(Fw.Pci.Copies.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, NoMemoryBarTest,
                         ::testing::Values(BarCase{"IoBar", 0x0000E001, 0xDEADBEEF},
                                           BarCase{"IoBarWithBit2", 0x0000E005, 0xDEADBEEF},
                                           BarCase{"ZeroBase32", 0x00000000, 0xDEADBEEF},
                                           BarCase{"ZeroBaseFlagsOnly", 0x00000008, 0xDEADBEEF},
                                           BarCase{"ZeroBase64", 0x0000000C, 0x00000000}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace

// One LAN function's record: presence, the command register, where the
// device memory is, and what is copied out of it.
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
  std::vector<UINT8> ReadFunction0() {
    std::vector<UINT8> Out(7, 0xEE);
    EXPECT_EQ(ReadLanFunction(Function0Bdf, Out.data()), EFI_SUCCESS);
    return Out;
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
};

TEST_F(LanFunctionTest, Function1Absent_SecondRecordAllZeroFirstStillPresent) {
  Fw.Pci.Remove(Function1);

  EXPECT_EQ(Query(), EFI_SUCCESS);
  EXPECT_EQ(FirstRecord(), Record(true, LanMac[0]));
  EXPECT_EQ(Second, AbsentRecord());
  EXPECT_EQ(Fw.Pci.Copies.size(), 2u) << "nothing copied for the absent function";
}

struct CommandCase {
  UINT16 Initial;
  std::vector<UINT16> Writes;
  friend void PrintTo(const CommandCase &C, std::ostream *Out) {
    *Out << "command 0x" << std::hex << C.Initial;
  }
};

class CommandRegisterTest : public LanFunctionTest,
                            public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandRegisterTest, DecodeBits_EnabledOnlyWhenBothAreClear) {
  Fw.Pci.Find(Function0)->Set16(Facts::Lan::CommandRegister, GetParam().Initial);

  EXPECT_EQ(ReadFunction0(), Record(true, LanMac[0]));
  EXPECT_EQ(CommandWrites(), GetParam().Writes);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandRegisterTest,
                         ::testing::Values(CommandCase{0x0000, {0x0006}},
                                           CommandCase{0x0400, {0x0406}},
                                           CommandCase{0x0001, {0x0007}}, CommandCase{0x0002, {}},
                                           CommandCase{0x0004, {}}, CommandCase{0x0006, {}},
                                           CommandCase{0x0507, {}}));

// Where the device memory is. BAR1 is always modelled, so a read of it shows
// even where the driver must not make one.
struct BarCase {
  const char *Name;
  UINT32 Bar0, Bar1;
  bool Bar1Read;
  UINT64 CopyBase; // unused where nothing may be copied
  friend void PrintTo(const BarCase &C, std::ostream *Out) { *Out << C.Name; }
};

class BaseAddressTest : public LanFunctionTest, public ::testing::WithParamInterface<BarCase> {
protected:
  std::vector<UINT8> ReadWithBars() {
    Fw.Pci.Find(Function0)->SetBars(GetParam().Bar0, GetParam().Bar1);
    std::vector<UINT8> Got = ReadFunction0();
    EXPECT_EQ(Fw.Pci.AccessCount(Function0, Facts::Lan::Bar1Register, false),
              GetParam().Bar1Read ? 1u : 0u);
    EXPECT_EQ(CommandWrites(), std::vector<UINT16>{Facts::Lan::CommandDecodeBits})
        << "decoding is enabled either way";
    return Got;
  }
};

using MemoryBarTest = BaseAddressTest;
using NoMemoryBarTest = BaseAddressTest;

TEST_P(MemoryBarTest, MemoryBar0_AddressCopiedFromItsMaskedBase) {
  const UINT64 Base = GetParam().CopyBase;
  EXPECT_EQ(ReadWithBars(), Record(true, LanMac[0]));
  EXPECT_EQ(Fw.Pci.Copies,
            (std::vector<Fake::DeviceCopy>{{Base + MacLowOffset, 4}, {Base + MacHighOffset, 2}}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemoryBarTest,
    ::testing::Values(BarCase{"Memory32", 0xC0000000, 0xDEADBEEF, false, 0xC0000000},
                      BarCase{"Memory32Prefetchable", 0xC0000008, 0xDEADBEEF, false, 0xC0000000},
                      BarCase{"Memory32Below1M", 0x000C0002, 0xDEADBEEF, false, 0x000C0000},
                      BarCase{"Memory64", 0x8000000C, 0x00000060, true, 0x6080000000},
                      BarCase{"Memory64HighHalfOnly", 0x00000004, 0x00000001, true, 0x100000000}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// An I/O BAR0, or a memory base of zero, names no device memory: the function
// is reported present with a zero address and nothing is copied.
TEST_P(NoMemoryBarTest, IoOrZeroBar0_PresentWithZeroAddressAndNothingCopied) {
  EXPECT_EQ(ReadWithBars(), (std::vector<UINT8>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(Fw.Pci.Copies.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoMemoryBarTest,
    ::testing::Values(BarCase{"IoBar", 0x0000E001, 0xDEADBEEF, false, 0},
                      BarCase{"IoBarWithBit2", 0x0000E005, 0xDEADBEEF, false, 0},
                      BarCase{"ZeroBase32", 0x00000000, 0xDEADBEEF, false, 0},
                      BarCase{"ZeroBaseFlagsOnly", 0x00000008, 0xDEADBEEF, false, 0},
                      BarCase{"ZeroBase64", 0x0000000C, 0x00000000, true, 0}),
    [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace

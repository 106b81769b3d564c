// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The load-time check that the power-management controller decodes its ACPI
// I/O block: left alone when on, placed at 0x500 and enabled when off.
#include "FirmwareTest.h"

#include <BoardFacts.h>
#include <Library/AcpiDecode.h>

namespace {

using Facts::Acpi::BaseRegister;
using Facts::Acpi::ControlRegister;
using Facts::Acpi::DecodeEnable;
using Facts::Acpi::DefaultIoBase;
using Fake::Board::Pmc;

// The unary plus in PrintTo promotes the byte to an int; without it the stream would print a
// character instead of a hex number.
struct DecodeCase {
  UINT8 Control;
  UINT16 Base;
  friend void PrintTo(const DecodeCase &C, std::ostream *Out) {
    *Out << "control 0x" << std::hex << +C.Control << " base 0x" << C.Base;
  }
};

// The register values are planted after the board is built, so they replace the board's own. The
// aliases below give the on and off cases separate suites over this one fixture, each with its own
// table.
class AcpiDecodeTest : public FirmwareTest, public ::testing::WithParamInterface<DecodeCase> {
protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    Fake::Board::Build(Fw);
    AttachDriver();
    Fw.Pci.Find(Pmc)
        ->Set8(ControlRegister, GetParam().Control)
        .Set16(BaseRegister, GetParam().Base);
  }
  // One configuration access without its location, which Steps checks separately. The defaulted
  // comparison lets whole sequences be compared, so a missing, extra or reordered access fails.
  struct Step {
    UINT16 Register;
    UINT8 Width;
    bool Write;
    UINT32 Value;
    bool operator==(const Step &) const = default;
  };
  std::vector<Step> Steps() const {
    std::vector<Step> Out;
    for (const Fake::ConfigAccess &A : Fw.Pci.Accesses) {
      EXPECT_EQ(A.At, Pmc) << "only the power-management controller is touched";
      Out.push_back({A.Register, A.Width, A.Write, A.Value});
    }
    return Out;
  }
};

using DecodeOnTest = AcpiDecodeTest;
using DecodeOffTest = AcpiDecodeTest;

// The one-entry sequence rules out any write, even for the case whose base is 0x0000: a set enable
// bit alone decides.
TEST_P(DecodeOnTest, EnableBitSet_ReadsControlOnlyAndLeavesBaseAlone) {
  CheckAcpiDecode();

  EXPECT_EQ(Steps(), (std::vector<Step>{{ControlRegister, 1, false, GetParam().Control}}));
  EXPECT_EQ(Fw.Pci.Find(Pmc)->Get(BaseRegister, 2), GetParam().Base);
}

INSTANTIATE_TEST_SUITE_P(Table, DecodeOnTest,
                         ::testing::Values(DecodeCase{0x80, 0x0000}, DecodeCase{0x81, 0x0601},
                                           DecodeCase{0xFF, 0x1234}));

// The base goes in before the enable bit so that the block is not decoded at its old address in
// between. Control is read again before the write, and its other bits must survive: 0x15 becomes
// 0x95.
TEST_P(DecodeOffTest, EnableBitClear_WritesBaseFirstThenSetsOnlyTheEnableBit) {
  const UINT8 Control = GetParam().Control;
  CheckAcpiDecode();

  EXPECT_EQ(Steps(), (std::vector<Step>{
                         {ControlRegister, 1, false, Control},
                         {BaseRegister, 2, true, DefaultIoBase},
                         {ControlRegister, 1, false, Control},
                         {ControlRegister, 1, true, static_cast<UINT32>(Control | DecodeEnable)}}));
  EXPECT_EQ(Fw.Pci.Find(Pmc)->Get(BaseRegister, 2), DefaultIoBase);
  EXPECT_EQ(Fw.Pci.Find(Pmc)->Get(ControlRegister, 1), static_cast<UINT32>(Control | DecodeEnable));
}

// Control 0x7F sets every bit except the enable bit, so a test of the wrong bit shows up. The last
// case already holds base 0x0500 and still expects the base write.
INSTANTIATE_TEST_SUITE_P(Table, DecodeOffTest,
                         ::testing::Values(DecodeCase{0x00, 0x0000}, DecodeCase{0x01, 0x0601},
                                           DecodeCase{0x7F, 0xFFFF}, DecodeCase{0x15, 0x0500}));

} // namespace

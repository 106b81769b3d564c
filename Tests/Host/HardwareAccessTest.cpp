// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Configuration addresses through the register-access protocol, checked
// against a packing formula written independently here, and the byte fill.
#include "FirmwareTest.h"

#include <Library/PciAddress.h>
#include <Library/Primitives.h>

#include <array>

namespace {

// Bus-major numbering of functions, 4 KiB of registers each: the ECAM
// layout, written without shifts or masks.
UINT32 ReferenceOffset(UINT32 Bus, UINT32 Device, UINT32 Function, UINT64 Register) {
  return static_cast<UINT32>(((Bus * 32 + Device % 32) * 8 + Function % 8) * 4096 +
                             Register % 4096);
}

class HardwareAccessTest : public FirmwareTest {
protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    AttachDriver();
  }
  void ExpectSingleRequestFor(UINT32 Offset) {
    ASSERT_EQ(Fw.Pci.Requests.size(), 1u);
    const std::array<UINT32, 4> Words = {Fw.Pci.Requests[0].Word[0], Fw.Pci.Requests[0].Word[1],
                                         Fw.Pci.Requests[0].Word[2], Fw.Pci.Requests[0].Word[3]};
    EXPECT_EQ(Words, (std::array<UINT32, 4>{Offset, 0, 0x200, 0}));
  }
};

struct AddressCase {
  UINT8 Segment, Bus, Device, Function;
  UINT32 Register;
  friend void PrintTo(const AddressCase &C, std::ostream *Out) {
    *Out << std::hex << "seg " << +C.Segment << " " << +C.Bus << ":" << +C.Device << "."
         << +C.Function << " reg 0x" << C.Register;
  }
};

class PciConfigAddressTest : public HardwareAccessTest,
                             public ::testing::WithParamInterface<AddressCase> {};

TEST_P(PciConfigAddressTest, AnyInput_PacksLikeTheReferenceWithMasking) {
  const AddressCase &C = GetParam();
  const UINT32 Offset = ReferenceOffset(C.Bus, C.Device, C.Function, C.Register);

  EXPECT_EQ(PciConfigAddress(C.Segment, C.Bus, C.Device, C.Function, C.Register),
            Fake::FakeRegisterWindow + Offset);
  ExpectSingleRequestFor(Offset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PciConfigAddressTest,
    ::testing::Values(AddressCase{0, 0x17, 0, 0, 0xA2},          // the uplink's link status
                      AddressCase{0, 0, 0, 0, 0},                // all zero
                      AddressCase{0, 0xFF, 0x1F, 7, 0xFFF},      // every field at its top
                      AddressCase{0, 0, 0, 0, 0x1000},           // register wraps to offset 0
                      AddressCase{0, 1, 2, 3, 0x1004},           // register wraps, others kept
                      AddressCase{0, 0x40, 0x10, 4, 0xFFFFFFFF}, // register keeps its low 12 bits
                      AddressCase{0, 0, 0x20, 0, 0},             // device 32 masks to 0
                      AddressCase{0, 0, 0xFF, 0xFF, 0},          // device and function masked
                      AddressCase{0, 0x80, 0x3F, 0x0F, 0x19},
                      AddressCase{0, 2, 0, 8, 0x10}, // function 8 masks to 0
                      AddressCase{7, 3, 0, 1, 0x1A}, // the segment is not encoded
                      AddressCase{0xFF, 0xFF, 0xFF, 0xFF, 0xFFFFFFFF}));

struct BdfCase {
  UINT16 Bdf;
  UINT32 Register;
  friend void PrintTo(const BdfCase &C, std::ostream *Out) {
    *Out << std::hex << "bdf 0x" << C.Bdf << " reg 0x" << C.Register;
  }
};

class PciConfigAddressBdfTest : public HardwareAccessTest,
                                public ::testing::WithParamInterface<BdfCase> {};

TEST_P(PciConfigAddressBdfTest, PackedWord_AddressesTheSameRegisterAsSeparateFields) {
  const BdfCase &C = GetParam();
  const UINT32 Offset = ReferenceOffset(C.Bdf / 256, (C.Bdf / 8) % 32, C.Bdf % 8, C.Register);

  EXPECT_EQ(PciConfigAddressBdf(C.Bdf, C.Register), Fake::FakeRegisterWindow + Offset);
  ExpectSingleRequestFor(Offset);
}

INSTANTIATE_TEST_SUITE_P(Table, PciConfigAddressBdfTest,
                         ::testing::Values(BdfCase{0x0000, 0}, BdfCase{0xFFFF, 0xFFF},
                                           BdfCase{0x1700, 0xA2}, BdfCase{0x01E0, 0x1A},
                                           BdfCase{0x0301, 0x1000}, BdfCase{0x8001, 0xFFFFF014}));

// FillMemory over every start alignment and short and long lengths: exactly
// the named bytes change.
class FillMemoryTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(FillMemoryTest, AnyAlignmentAndLength_SetsExactlyThoseBytes) {
  const auto [Offset, Length] = GetParam();
  alignas(16) UINT8 Buffer[32];
  std::fill(std::begin(Buffer), std::end(Buffer), 0xCC);

  EXPECT_EQ(FillMemory(Buffer + Offset, Length, 0xA7), Buffer + Offset);
  for (int I = 0; I < 32; I++) {
    const bool Inside = I >= Offset && I < Offset + Length;
    EXPECT_EQ(Buffer[I], Inside ? 0xA7 : 0xCC) << "byte " << I;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FillMemoryTest,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::Range(0, 14)));

} // namespace

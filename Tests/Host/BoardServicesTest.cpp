// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The published protocol as a consumer finds it after the load.
#include "FirmwareTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>

using namespace Fake::Board;

namespace {

class BoardServicesTest : public FirmwareTest {
protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    Build(Fw);
    ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
    Table = static_cast<const BOARD_SERVICES_PROTOCOL *>(
        Fw.Protocols.FirstInstance(Facts::Guid::BoardServices));
    ASSERT_NE(Table, nullptr);
  }
  const BOARD_SERVICES_PROTOCOL *Table = nullptr;
};

TEST_F(BoardServicesTest, LocatedTable_HasStubsAnEmptyEntryAndTheLanQuery) {
  EXPECT_EQ(Table, &BoardServicesTable);
  EXPECT_EQ(Fw.Protocols.InstanceCount(Facts::Guid::BoardServices), 1u);
  EXPECT_EQ(Table->Entry3, nullptr);
  EXPECT_EQ(Table->GetOnboardLanAddresses, GetOnboardLanAddresses);
  for (VOID *Cell : Table->Reserved) {
    EXPECT_EQ(Cell, nullptr);
  }
  for (BOARD_SERVICES_ANSWER_FALSE Entry : {Table->Entry0, Table->Entry2, Table->Entry5}) {
    ASSERT_NE(Entry, nullptr);
    EXPECT_EQ(Entry(), FALSE);
  }
  for (BOARD_SERVICES_ANSWER_ZERO Entry : {Table->Entry1, Table->Entry6, Table->Entry7}) {
    ASSERT_NE(Entry, nullptr);
    EXPECT_EQ(Entry(), 0u);
  }
}

TEST_F(BoardServicesTest, Entry4ThroughTheTable_ReportsTheOnboardAddresses) {
  // The fills differ from the expected leading 1, so untouched bytes stay visible. The first
  // buffer is 3 skipped bytes plus a 7-byte record, 10 in all; the second takes its record at
  // offset 0.
  std::vector<UINT8> First(10, 0x11), Second(7, 0x22);

  EXPECT_EQ(Table->GetOnboardLanAddresses(First.data(), Second.data()), EFI_SUCCESS);
  EXPECT_EQ(First, (std::vector<UINT8>{0x11, 0x11, 0x11, 1, LanMac[0][0], LanMac[0][1],
                                       LanMac[0][2], LanMac[0][3], LanMac[0][4], LanMac[0][5]}));
  EXPECT_EQ(Second, (std::vector<UINT8>{1, LanMac[1][0], LanMac[1][1], LanMac[1][2], LanMac[1][3],
                                        LanMac[1][4], LanMac[1][5]}));
}

} // namespace

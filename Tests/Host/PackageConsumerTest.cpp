// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The integrator's package against the real driver: a C consumer built against the package's
// headers (Tests/Consumer) locates the protocol and calls entry 4 on the loaded driver, and every
// GUID, member offset, table size and record size the headers give a C11 build, and every GUID
// the DEC gives, is held against the facts. (The driver's C++ build of the same headers is held
// against the facts by DriverConstantsTest.)
#include "FirmwareTest.h"

#include <Consumer.h>

#include <BoardFacts.h>

#include <cstring>
#include <map>
#include <string>

using namespace Fake::Board;

namespace {

class PackageConsumerTest : public FirmwareTest {};

TEST_F(PackageConsumerTest, LocatesTheProtocolByItsDecNameAndGetsBothRecordsThroughEntry4) {
  Build(Fw);
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);

  ConsumerResult Result{};
  ConsumerQueryLanAddresses(Fw.SystemTable(), &Result);

  ASSERT_EQ(Result.LocateStatus, EFI_SUCCESS);
  EXPECT_EQ(Result.CallStatus, EFI_SUCCESS);
  for (unsigned Function = 0; Function < 2; Function++) {
    EXPECT_EQ(Result.Present[Function], 1) << "function " << Function;
    EXPECT_EQ(0, std::memcmp(Result.Address[Function], LanMac[Function], 6))
        << "function " << Function;
  }
  for (unsigned char Byte : Result.FirstHead) {
    EXPECT_EQ(Byte, ConsumerFill) << "entry 4 wrote ahead of the first record";
  }
}

constexpr UINT64 Slot(unsigned Position) { return Position * sizeof(VOID *); }

struct ExpectedLayout {
  EFI_GUID Guid;
  UINT64 Size; // 0 for a table-less protocol
  std::map<std::string, UINT64> Offsets;
};

// What each header must give, from the facts: the board services table's entries sit at the
// position their names say, its null cells after them; each platform table ends with the last
// member the driver calls.
const std::map<std::string, ExpectedLayout> &Expected() {
  using namespace Facts::Position;
  static const std::map<std::string, ExpectedLayout> Layouts = [] {
    std::map<std::string, ExpectedLayout> Out = {
        {"Protocol/BoardServices.h",
         {Facts::Guid::BoardServices,
          Slot(BoardServicesCells),
          {{"GetOnboardLanAddresses", Slot(GetOnboardLanAddresses)},
           {"Reserved", Slot(BoardServicesEntries)}}}},
        {"Protocol/BoardRegisterAccess.h",
         {Facts::Guid::RegisterAccess,
          Slot(GetRegisterAddress + 1),
          {{"GetRegisterAddress", Slot(GetRegisterAddress)}}}},
        {"Protocol/BoardSetupItemHide.h",
         {Facts::Guid::SetupItemHide, Slot(HideItem + 1), {{"HideItem", Slot(HideItem)}}}},
        {"Protocol/BoardSmbiosEdit.h",
         {Facts::Guid::SmbiosEdit,
          Slot(ReadStructureByType + 1),
          {{"DeleteStructure", Slot(DeleteStructure)},
           {"ReadStructureByType", Slot(ReadStructureByType)}}}},
        {"Protocol/BoardCleanupTrigger.h", {Facts::Guid::CleanupTrigger, 0, {}}},
    };
    auto &Entries = Out.at("Protocol/BoardServices.h").Offsets;
    for (unsigned Entry = 0; Entry < BoardServicesEntries; Entry++) {
      if (Entry != GetOnboardLanAddresses) {
        Entries["Entry" + std::to_string(Entry)] = Slot(Entry);
      }
    }
    return Out;
  }();
  return Layouts;
}

TEST(PackageHeaderTest, EveryHeaderGivesTheGuidsOffsetsAndSizesOfTheFacts) {
  ASSERT_EQ(ConsumerLayoutCount, Expected().size());
  for (unsigned I = 0; I < ConsumerLayoutCount; I++) {
    const ConsumerLayout &Layout = ConsumerLayouts[I];
    SCOPED_TRACE(Layout.Header);
    const auto Found = Expected().find(Layout.Header);
    ASSERT_NE(Found, Expected().end());
    const ExpectedLayout &Want = Found->second;
    EXPECT_EQ(0, std::memcmp(Layout.HeaderGuid, &Want.Guid, sizeof(EFI_GUID))) << "GUID macro";
    EXPECT_EQ(0, std::memcmp(Layout.DecGuid, &Want.Guid, sizeof(EFI_GUID))) << "DEC's GUID";
    EXPECT_EQ(Layout.Size, Want.Size);
    ASSERT_EQ(Layout.MemberCount, Want.Offsets.size());
    for (unsigned M = 0; M < Layout.MemberCount; M++) {
      const auto Member = Want.Offsets.find(Layout.Members[M].Name);
      ASSERT_NE(Member, Want.Offsets.end()) << Layout.Members[M].Name;
      EXPECT_EQ(Layout.Members[M].Offset, Member->second) << Layout.Members[M].Name;
    }
  }
}

TEST(PackageHeaderTest, RecordAndRequestSizesAreTheFacts) {
  const ConsumerSizes &Sizes = ConsumerHeaderSizes;
  EXPECT_EQ(Sizes.LanFirstRecordOffset, Facts::Lan::FirstRecordOffset);
  EXPECT_EQ(Sizes.LanRecordSize, Facts::Lan::RecordSize);
  EXPECT_EQ(Sizes.LanFirstBufferSize, Facts::Lan::FirstRecordOffset + Facts::Lan::RecordSize);
  EXPECT_EQ(Sizes.LanSecondBufferSize, Facts::Lan::RecordSize);
  EXPECT_EQ(Sizes.RegisterAddressSize, Facts::RegisterRequest::Size);
  EXPECT_EQ(Sizes.RegisterAccessPciConfig, Facts::RegisterRequest::PciConfigClass);
}

} // namespace

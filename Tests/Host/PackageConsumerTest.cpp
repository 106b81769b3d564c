// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The integrator's package against the real driver: a C consumer built against the package's
// headers (Tests/Consumer) locates the protocol and calls entry 4 on the loaded driver, and every
// GUID the headers and the DEC give is held against the facts, and every member offset, table
// size and record size against the driver's own headers (which DriverConstantsTest holds against
// the facts).
#include "FirmwareTest.h"

#include <Consumer.h>

#include <Protocol/BoardServices.h>
#include <Protocol/RegisterAccess.h>
#include <Protocol/SetupItemHide.h>
#include <Protocol/SmbiosEdit.h>

#include <BoardFacts.h>

#include <cstddef>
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

struct ExpectedLayout {
  EFI_GUID Guid;
  UINTN Size; // the driver's table size; 0 for a table-less protocol
  std::map<std::string, UINTN> Offsets;
};

// What each header must give: the GUID from the facts, each member's offset and the table's size
// from the driver's headers.
const std::map<std::string, ExpectedLayout> &Expected() {
  static const std::map<std::string, ExpectedLayout> Layouts = {
      {"Protocol/BoardServices.h",
       {Facts::Guid::BoardServices,
        sizeof(BoardServicesProtocol),
        {{"Entry0", offsetof(BoardServicesProtocol, Entry0)},
         {"Entry1", offsetof(BoardServicesProtocol, Entry1)},
         {"Entry2", offsetof(BoardServicesProtocol, Entry2)},
         {"Entry3", offsetof(BoardServicesProtocol, Entry3)},
         {"GetOnboardLanAddresses", offsetof(BoardServicesProtocol, GetOnboardLanAddresses)},
         {"Entry5", offsetof(BoardServicesProtocol, Entry5)},
         {"Entry6", offsetof(BoardServicesProtocol, Entry6)},
         {"Entry7", offsetof(BoardServicesProtocol, Entry7)},
         {"Reserved", offsetof(BoardServicesProtocol, Reserved)}}}},
      {"Protocol/BoardRegisterAccess.h",
       {Facts::Guid::RegisterAccess,
        sizeof(RegisterAccessProtocol),
        {{"GetRegisterAddress", offsetof(RegisterAccessProtocol, GetRegisterAddress)}}}},
      {"Protocol/BoardSetupItemHide.h",
       {Facts::Guid::SetupItemHide,
        sizeof(SetupItemHideProtocol),
        {{"HideItem", offsetof(SetupItemHideProtocol, HideItem)}}}},
      {"Protocol/BoardSmbiosEdit.h",
       {Facts::Guid::SmbiosEdit,
        sizeof(SmbiosEditProtocol),
        {{"DeleteStructure", offsetof(SmbiosEditProtocol, DeleteStructure)},
         {"ReadStructureByType", offsetof(SmbiosEditProtocol, ReadStructureByType)}}}},
      {"Protocol/BoardCleanupTrigger.h", {Facts::Guid::CleanupTrigger, 0, {}}},
  };
  return Layouts;
}

TEST(PackageHeaderTest, EveryHeaderGivesTheGuidsOffsetsAndSizesOfTheDriver) {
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

TEST(PackageHeaderTest, RecordAndRequestSizesAreTheDrivers) {
  const ConsumerSizes &Sizes = ConsumerHeaderSizes;
  EXPECT_EQ(Sizes.LanFirstRecordOffset, LanFirstRecordOffset);
  EXPECT_EQ(Sizes.LanRecordSize, LanRecordSize);
  EXPECT_EQ(Sizes.LanFirstBufferSize, LanFirstRecordOffset + LanRecordSize);
  EXPECT_EQ(Sizes.LanSecondBufferSize, LanRecordSize);
  EXPECT_EQ(Sizes.RegisterAddressSize, sizeof(RegisterAddress));
  EXPECT_EQ(Sizes.RegisterAccessPciConfig, REGISTER_ADDRESS_PCI_CONFIG);
}

} // namespace

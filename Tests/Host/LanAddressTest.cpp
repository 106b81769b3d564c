// The LAN address query: uplink speed check, bridge location from the
// locator and bus sets, the downward bus scan, and the records written.
#include "LanTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>

using namespace Fake::Board;
using Fake::PciLocation;
namespace Locator = Facts::Locator;

namespace {

class LanAddressTest : public LanTest {};

TEST_F(LanAddressTest, StandardBoard_ReportsBothAddressesLeavingFirstThreeBytesAlone) {
  EXPECT_EQ(Query(), EFI_SUCCESS);

  EXPECT_EQ(std::vector<UINT8>(First.begin(), First.begin() + 3), std::vector<UINT8>(3, FirstFill));
  EXPECT_EQ(FirstRecord(), Record(true, LanMac[0]));
  EXPECT_EQ(Second, Record(true, LanMac[1]));
  EXPECT_EQ(Fw.Pci.Copies, (std::vector<Fake::DeviceCopy>{{LanBar[0] + MacLowOffset, 4},
                                                          {LanBar[0] + MacHighOffset, 2},
                                                          {LanBar[1] + MacLowOffset, 4},
                                                          {LanBar[1] + MacHighOffset, 2}}));
  EXPECT_TRUE(Fw.Ports.Writes.empty());
  EXPECT_EQ(Fw.Pcd.ReadCount(Facts::Token::LanBridgeLocator, Facts::Token::LanBridgeLocatorWidth),
            1u);
}

TEST_F(LanAddressTest, ResetSpeedCode_WritesOncePerCallAndCarriesOn) {
  Fw.Pci.Find(Uplink)->Set8(UplinkLinkStatus, 0x02);

  EXPECT_EQ(Query(), EFI_SUCCESS);
  EXPECT_EQ(Query(), EFI_SUCCESS);
  const Fake::PortWrite Reset = {Facts::Uplink::ResetPort, Facts::Uplink::HardReset};
  EXPECT_EQ(Fw.Ports.Writes, (std::vector<Fake::PortWrite>{Reset, Reset}));
  EXPECT_EQ(Second, Record(true, LanMac[1])) << "the query does not wait for the reset";
}

struct SpeedCase {
  UINT8 LinkStatus;
  bool Resets;
  friend void PrintTo(const SpeedCase &C, std::ostream *Out) {
    *Out << "link status 0x" << std::hex << +C.LinkStatus;
  }
};

class UplinkSpeedTest : public LanTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(UplinkSpeedTest, LinkSpeedField_OnlyCode2ResetsIgnoringHighNibble) {
  Fw.Pci.Find(Uplink)->Set8(UplinkLinkStatus, GetParam().LinkStatus);

  EXPECT_EQ(Query(), EFI_SUCCESS);
  EXPECT_EQ(Fw.Ports.Writes.size(), GetParam().Resets ? 1u : 0u);
  EXPECT_EQ(Fw.Ports.Count(Facts::Uplink::ResetPort, Facts::Uplink::HardReset),
            GetParam().Resets ? 1u : 0u);
  EXPECT_EQ(Fw.Pci.AccessCount(Uplink, UplinkLinkStatus, false), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, UplinkSpeedTest,
                         ::testing::Values(SpeedCase{0x02, true}, SpeedCase{0x12, true},
                                           SpeedCase{0xF2, true}, SpeedCase{0x00, false},
                                           SpeedCase{0x01, false}, SpeedCase{0x03, false},
                                           SpeedCase{0x04, false}, SpeedCase{0x0F, false},
                                           SpeedCase{0x20, false}));

// Where the locator puts the bridge. SetIndex is the bus set expected to be
// read (-1: none); the other sets hold decoys that would name bus 0xEE.
struct LocatorCase {
  const char *Name;
  UINT32 Locator;
  UINT64 Set;
  int SetIndex;
  PciLocation Bridge;
  friend void PrintTo(const LocatorCase &C, std::ostream *Out) { *Out << C.Name; }
};

constexpr UINT64 Bytes = 0x0000060504030201ULL; // byte k names bus k + 1
constexpr UINT64 Decoy = 0x00EEEEEEEEEEEEEEULL;
constexpr UINT64 Alternate(UINT8 Field, UINT8 Bus) {
  return 1ULL << Locator::AlternateFlagBit |
         static_cast<UINT64>(Field) << Locator::AlternateFieldShift |
         static_cast<UINT64>(Bus) << 8 * Locator::AlternateBusByte | 0x9900;
}
constexpr UINT64 AboveFlag = 2ULL << Locator::AlternateFlagBit; // bit 57

class BridgeLocationTest : public LanTest, public ::testing::WithParamInterface<LocatorCase> {};

TEST_P(BridgeLocationTest, Locator_PutsTheBridgeWhereItsFieldsSay) {
  const LocatorCase &Case = GetParam();
  Fw.Pcd.Set32(Facts::Token::LanBridgeLocator, Case.Locator);
  for (int I = 0; I < 4; I++) {
    Fw.Pcd.Set64(Facts::Token::LanBusSets[I], I == Case.SetIndex ? Case.Set : Decoy);
  }
  Fw.Pci.Remove(LanBridge);
  Fw.Pci.AddBridge(Case.Bridge, LanSecondary, LanSubordinate);

  EXPECT_EQ(Query(), EFI_SUCCESS);
  EXPECT_EQ(Fw.Pci.AccessCount(Case.Bridge, Facts::Lan::SubordinateBusRegister, false), 1u);
  EXPECT_EQ(Fw.Pci.AccessCount(Case.Bridge, Facts::Lan::SecondaryBusRegister, false), 1u);
  for (int I = 0; I < 4; I++) {
    EXPECT_EQ(Fw.Pcd.ReadCount(Facts::Token::LanBusSets[I], Facts::Token::LanBusSetWidth),
              I == Case.SetIndex ? 1u : 0u)
        << "set " << I;
  }
  EXPECT_EQ(FirstRecord(), Record(true, LanMac[0]));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BridgeLocationTest,
    ::testing::Values(
        LocatorCase{"Set1Byte0", 0x001000E0, Bytes, 0, {1, 0x1C, 0}},
        LocatorCase{"Set1Byte5", 0x001500E0, Bytes, 0, {6, 0x1C, 0}},
        LocatorCase{"Set2Byte3", 0x002300E0, Bytes, 1, {4, 0x1C, 0}},
        LocatorCase{"Set3Byte1", 0x003100E0, Bytes, 2, {2, 0x1C, 0}},
        LocatorCase{"Set4Byte4", 0x004400E0, Bytes, 3, {5, 0x1C, 0}},
        LocatorCase{"TopByteNotRead", 0xFF1000E0, Bytes, 0, {1, 0x1C, 0}},
        LocatorCase{"Selector0", 0x000200E0, Bytes, -1, {0, 0x1C, 0}},
        LocatorCase{"Selector5", 0x005200E0, Bytes, -1, {0, 0x1C, 0}},
        LocatorCase{"Selector15", 0x00F200E0, Bytes, -1, {0, 0x1C, 0}},
        LocatorCase{"Index6", 0x001600E0, Bytes, -1, {0, 0x1C, 0}},
        LocatorCase{"Index15", 0x001F00E0, Bytes, -1, {0, 0x1C, 0}},
        LocatorCase{"AbsentMarker", 0x88888888, Bytes, -1, {0x88, 0x11, 0}},
        LocatorCase{"Zero", 0x00000000, Bytes, -1, {0, 0, 0}},
        LocatorCase{"BusAddWraps", 0x0010FF00, 0x02, 0, {1, 0, 0}},
        LocatorCase{"AlternateSwaps0To2", 0x00110000, Alternate(3, 0x42), 0, {0x42, 2, 0}},
        LocatorCase{"AlternateSwaps1To3", 0x00110008, Alternate(0, 0x42), 0, {0x42, 3, 0}},
        LocatorCase{"AlternateSwaps2To0", 0x00110010, Alternate(3, 0x42), 0, {0x42, 0, 0}},
        LocatorCase{"AlternateSwaps3To1", 0x00110018, Alternate(3, 0x42), 0, {0x42, 1, 0}},
        LocatorCase{"AlternateField4NoSwap", 0x00110000, Alternate(4, 0x42), 0, {0x42, 0, 0}},
        LocatorCase{"AlternateFieldFFNoSwap", 0x00110008, Alternate(0xFF, 0x42), 0, {0x42, 1, 0}},
        LocatorCase{"AlternateFunction1NoSwap", 0x00110001, Alternate(3, 0x42), 0, {0x42, 0, 1}},
        LocatorCase{"AlternateOtherBusNoSwap", 0x00110110, Alternate(3, 0x42), 0, {0x43, 2, 0}},
        LocatorCase{
            "FlagWithIndex2IsNormal", 0x001200E0, Alternate(3, 0x42) | 0x070000, 0, {7, 0x1C, 0}},
        // Only index 1 takes the alternate layout; the flag is bit 56 alone; the
        // compared field is all 8 bits of 48-55.
        LocatorCase{"FlagWithIndex0IsNormal", 0x00100000, Alternate(3, 0x42) | 0x07, 0, {7, 0, 0}},
        LocatorCase{"FlagWithIndex3IsNormal", 0x00130000, Alternate(3, 0x42), 0, {0x42, 0, 0}},
        LocatorCase{"Bit57IsNotTheFlag", 0x00110000, AboveFlag | 0x42000500, 0, {5, 0, 0}},
        LocatorCase{"AlternateField10NoSwap", 0x00110000, Alternate(0x10, 0x42), 0, {0x42, 0, 0}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// The downward scan below the bridge: which buses are probed, in order, and
// which bus the records come from.
struct ScanCase {
  const char *Name;
  UINT8 Secondary, Subordinate;
  std::vector<UINT8> DeviceBuses, Probed;
  UINT8 Chosen;
  bool Present;
  friend void PrintTo(const ScanCase &C, std::ostream *Out) { *Out << C.Name; }
};

class BusScanTest : public LanTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(BusScanTest, Scan_ProbesDownFromSubordinateAndStopsAtFirstAnswer) {
  const ScanCase &Case = GetParam();
  Fw.Pci.Find(LanBridge)
      ->Set8(Facts::Lan::SecondaryBusRegister, Case.Secondary)
      .Set8(Facts::Lan::SubordinateBusRegister, Case.Subordinate);
  PlaceLanDevice(std::nullopt);
  for (UINT8 Bus : Case.DeviceBuses) {
    for (UINT8 Function : {0, 1}) {
      AddLanFunction(Fw, {Bus, 0, Function}, LanBar[Function], LanMac[Function]);
    }
  }

  EXPECT_EQ(Query(), EFI_SUCCESS);
  std::vector<UINT8> Probed;
  for (const Fake::ConfigAccess &A : Fw.Pci.Accesses) {
    if (A.Register == Facts::Lan::VendorDeviceRegister && A.Width == 1) {
      Probed.push_back(A.At.Bus);
    }
  }
  EXPECT_EQ(Probed, Case.Probed);
  EXPECT_EQ(Fw.Pci.AccessCount({Case.Chosen, 0, 0}, Facts::Lan::VendorDeviceRegister, false) -
                ProbeReads(Case.Chosen),
            1u);
  EXPECT_EQ(Fw.Pci.AccessCount({Case.Chosen, 0, 1}, Facts::Lan::VendorDeviceRegister, false), 1u);
  EXPECT_EQ(FirstRecord(), Case.Present ? Record(true, LanMac[0]) : AbsentRecord());
  EXPECT_EQ(Second, Case.Present ? Record(true, LanMac[1]) : AbsentRecord());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BusScanTest,
    ::testing::Values(ScanCase{"DeviceOnSubordinate", 2, 4, {4}, {4}, 4, true},
                      ScanCase{"DeviceInTheMiddle", 2, 6, {4}, {6, 5, 4}, 4, true},
                      ScanCase{"HighestAnswerWins", 2, 6, {3, 5}, {6, 5}, 5, true},
                      ScanCase{"NoneAnswers", 2, 4, {}, {4, 3}, 2, false},
                      ScanCase{"SecondaryUsedUnprobed", 2, 4, {2}, {4, 3}, 2, true},
                      ScanCase{"SubordinateEqualsSecondary", 3, 3, {3}, {}, 3, true},
                      ScanCase{"SubordinateBelowSecondary", 5, 3, {3, 5}, {}, 3, true}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(LanAddressTest, MissingBridge_TriesBus0xFFAndReportsBothAbsent) {
  Fw.Pci.Remove(LanBridge);

  EXPECT_EQ(Query(), EFI_SUCCESS);
  EXPECT_EQ(FirstRecord(), AbsentRecord());
  EXPECT_EQ(Second, AbsentRecord());
  EXPECT_EQ(std::vector<UINT8>(First.begin(), First.begin() + 3), std::vector<UINT8>(3, FirstFill));
  EXPECT_EQ(Fw.Pci.AccessCount({0xFF, 0, 0}, Facts::Lan::VendorDeviceRegister, false), 1u);
  EXPECT_EQ(Fw.Pci.AccessCount({0xFF, 0, 1}, Facts::Lan::VendorDeviceRegister, false), 1u);
  EXPECT_TRUE(Fw.Pci.Copies.empty());
}

} // namespace

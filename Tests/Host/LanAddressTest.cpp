// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The LAN address query: uplink speed check, bridge location from the
// locator and bus sets, the downward bus scan, and the records written. Each
// case is held whole to the oracle; the assertions below it name what the
// case is about.
#include "LanTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>

#include <cstdio>

using namespace Fake::Board;
using Fake::PciLocation;
namespace Locator = Facts::Locator;

namespace {

class LanAddressTest : public LanTest {};

// The seven-byte record of a found port: a presence byte of 1, then the six address bytes. Absent
// below is the same length, all zero.
std::vector<UINT8> Present(const UINT8 (&Mac)[6]) {
  std::vector<UINT8> Out = {1};
  Out.insert(Out.end(), std::begin(Mac), std::end(Mac));
  return Out;
}
const std::vector<UINT8> Absent(7, 0);

TEST_F(LanAddressTest, StandardBoard_ReportsBothAddressesLeavingFirstThreeBytesAlone) {
  EXPECT_EQ(QueryAsOracle().Bus, LanBus);

  EXPECT_EQ(FirstRecord(), Present(LanMac[0]));
  EXPECT_EQ(Second, Present(LanMac[1]));
  EXPECT_TRUE(Fw.Ports.Writes.empty());
}

TEST_F(LanAddressTest, ResetSpeedCode_WritesOncePerCallAndCarriesOn) {
  // Speed code 2 in the low nibble is the one that asks for a reset.
  Fw.Pci.Find(Uplink)->Set8(Facts::Uplink::LinkStatusRegister, 0x02);

  EXPECT_TRUE(QueryAsOracle().Resets);
  // The fake's register still reads 0x02 after the port write, so a second query resets again. The
  // driver keeps no note of having done so.
  QueryAsOracle();
  const Fake::PortWrite Reset = {Facts::Uplink::ResetPort, Facts::Uplink::HardReset};
  EXPECT_EQ(Fw.Ports.Writes, (std::vector<Fake::PortWrite>{Reset, Reset}));
  EXPECT_EQ(Second, Present(LanMac[1])) << "the query does not wait for the reset";
}

class UplinkSpeedTest : public LanTest, public ::testing::WithParamInterface<UINT8> {};

// The upper nibble must not matter: 0x12 and 0xF2 reset like 0x02, while 0x20 has speed 0 and does
// not.
TEST_P(UplinkSpeedTest, LinkSpeedField_LowNibbleDecidesTheResetBeforeAnythingElse) {
  Fw.Pci.Find(Uplink)->Set8(Facts::Uplink::LinkStatusRegister, GetParam());

  QueryAsOracle();
  EXPECT_EQ(Fw.Pci.AccessCount(Uplink, Facts::Uplink::LinkStatusRegister, false), 1u);
  // Guards front() on the next line, which would be undefined on an empty log.
  ASSERT_FALSE(Fw.Pci.Accesses.empty());
  EXPECT_EQ(Fw.Pci.Accesses.front().At, Uplink) << "the speed check comes first";
}

// 0x0A and 0xFA: speed 10, whose low three bits are 2.
INSTANTIATE_TEST_SUITE_P(Table, UplinkSpeedTest,
                         ::testing::Values(0x02, 0x12, 0xF2, 0x00, 0x01, 0x03, 0x04, 0x0F, 0x20,
                                           0x0A, 0xFA),
                         [](const auto &Info) {
                           char Name[16];
                           std::snprintf(Name, sizeof(Name), "Status%02X", Info.param);
                           return std::string(Name);
                         });

// Where the locator puts the bridge. Bus set Slot holds Set (-1: none does);
// the other sets hold decoys that would name bus 0xEE. The bridge stands
// where the oracle says, with the standard device below it.
struct LocatorCase {
  const char *Name;
  // Bits 20-23 select the bus set, counted from 1, and bits 16-19 the byte in it. Bits 8-15 are
  // added to the bus, and the low byte packs device and function. For example 0x002300E0 takes
  // byte 3 of set 2, which is bus 4 in Bytes, then device 28, function 0.
  UINT32 Locator;
  UINT64 Set;
  int Slot;
  friend void PrintTo(const LocatorCase &C, std::ostream *Out) { *Out << C.Name; }
};

constexpr UINT64 Bytes = 0x0000060504030201ULL; // byte k names bus k + 1
// The top byte is zero, so a decoy never carries the alternate flag.
constexpr UINT64 Decoy = 0x00EEEEEEEEEEEEEEULL;
// Builds a bus set in the alternate layout. The trailing 0x9900 puts 0x99 in byte 1, the byte
// index 1 would select in the normal layout, so ignoring the flag leads to bus 0x99 instead of the
// intended one.
constexpr UINT64 Alternate(UINT8 Field, UINT8 Bus) {
  return 1ULL << Locator::AlternateFlagBit |
         static_cast<UINT64>(Field) << Locator::AlternateFieldShift |
         static_cast<UINT64>(Bus) << 8 * Locator::AlternateBusByte | 0x9900;
}
// Used with byte 1 set to 5 and byte 3 to 0x42, so the normal and alternate readings give
// different buses.
constexpr UINT64 AboveFlag = 2ULL << Locator::AlternateFlagBit; // bit 57

class BridgeLocationTest : public LanTest, public ::testing::WithParamInterface<LocatorCase> {};

TEST_P(BridgeLocationTest, Locator_PutsTheBridgeWhereItsFieldsSay) {
  const LocatorCase &Case = GetParam();
  SetLocator(Case.Locator);
  for (int I = 0; I < 4; I++) {
    SetBusSet(I, I == Case.Slot ? Case.Set : Decoy);
  }
  // The oracle works from the tokens, so the locator and bus sets must be in place before it is
  // asked.
  const PciLocation Bridge = Oracle::LocationOf(Oracle::ExpectedLanBridge(Tokens).Bdf);
  // The standard bridge goes first; otherwise a query that ignored the locator could still find a
  // bridge at the usual place.
  Fw.Pci.Remove(LanBridge);
  Fw.Pci.AddBridge(Bridge, LanSecondary, LanSubordinate);

  const Oracle::LanQuery &Q = QueryAsOracle();
  EXPECT_EQ(Fw.Pci.AccessCount(Bridge, Facts::Lan::SubordinateBusRegister, false), 1u);
  EXPECT_EQ(Fw.Pci.AccessCount(Bridge, Facts::Lan::SecondaryBusRegister, false), 1u);
  // Reading a set that was not selected is an error even if its value goes unused. For selectors
  // that name no set, all four counts must be zero.
  for (int I = 0; I < 4; I++) {
    EXPECT_EQ(Fw.Pcd.ReadCount(Facts::Token::LanBusSets[I], Facts::Token::LanBusSetWidth),
              I == Q.Bridge.BusSet ? 1u : 0u)
        << "set " << I;
  }
  // Holds for odd locators too, because the bridge was placed wherever the oracle sent the query.
  EXPECT_EQ(FirstRecord(), Present(LanMac[0])) << "the device below the bridge is found";
}

// In BusAddWraps the sum is 0xFF + 0x02 = 0x101, kept to eight bits as bus 1.
INSTANTIATE_TEST_SUITE_P(
    Table, BridgeLocationTest,
    ::testing::Values(
        LocatorCase{"Set1Byte0", 0x001000E0, Bytes, 0},
        LocatorCase{"Set1Byte5", 0x001500E0, Bytes, 0},
        LocatorCase{"Set2Byte3", 0x002300E0, Bytes, 1},
        LocatorCase{"Set3Byte1", 0x003100E0, Bytes, 2},
        LocatorCase{"Set4Byte4", 0x004400E0, Bytes, 3},
        LocatorCase{"TopByteNotRead", 0xFF1000E0, Bytes, 0},
        LocatorCase{"Selector0", 0x000200E0, Bytes, -1},
        LocatorCase{"Selector5", 0x005200E0, Bytes, -1},
        LocatorCase{"Selector15", 0x00F200E0, Bytes, -1},
        LocatorCase{"Index6", 0x001600E0, Bytes, -1}, LocatorCase{"Index15", 0x001F00E0, Bytes, -1},
        // All four index bits count: 8 and 13 are not 0 and 5.
        LocatorCase{"Index8", 0x001800E0, Bytes, 0}, LocatorCase{"Index13", 0x001D00E0, Bytes, 0},
        LocatorCase{"AbsentMarker", 0x88888888, Bytes, -1},
        LocatorCase{"Zero", 0x00000000, Bytes, -1}, LocatorCase{"BusAddWraps", 0x0010FF00, 0x02, 0},
        LocatorCase{"AlternateSwaps0To2", 0x00110000, Alternate(3, 0x42), 0},
        LocatorCase{"AlternateSwaps1To3", 0x00110008, Alternate(0, 0x42), 0},
        LocatorCase{"AlternateSwaps2To0", 0x00110010, Alternate(3, 0x42), 0},
        LocatorCase{"AlternateSwaps3To1", 0x00110018, Alternate(3, 0x42), 0},
        LocatorCase{"AlternateField4NoSwap", 0x00110000, Alternate(4, 0x42), 0},
        LocatorCase{"AlternateFieldFFNoSwap", 0x00110008, Alternate(0xFF, 0x42), 0},
        LocatorCase{"AlternateFunction1NoSwap", 0x00110001, Alternate(3, 0x42), 0},
        LocatorCase{"AlternateOtherBusNoSwap", 0x00110110, Alternate(3, 0x42), 0},
        LocatorCase{"FlagWithIndex2IsNormal", 0x001200E0, Alternate(3, 0x42) | 0x070000, 0},
        // Only index 1 takes the alternate layout; the flag is bit 56 alone; the
        // compared field is all 8 bits of 48-55.
        LocatorCase{"FlagWithIndex0IsNormal", 0x00100000, Alternate(3, 0x42) | 0x07, 0},
        LocatorCase{"FlagWithIndex3IsNormal", 0x00130000, Alternate(3, 0x42), 0},
        LocatorCase{"Bit57IsNotTheFlag", 0x00110000, AboveFlag | 0x42000500, 0},
        LocatorCase{"AlternateField10NoSwap", 0x00110000, Alternate(0x10, 0x42), 0}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// The downward scan below the bridge: which buses are probed, in order, and
// which bus the records come from.
struct ScanCase {
  const char *Name;
  UINT8 Secondary, Subordinate;
  std::vector<UINT8> DeviceBuses;
  friend void PrintTo(const ScanCase &C, std::ostream *Out) { *Out << C.Name; }
};

class BusScanTest : public LanTest, public ::testing::WithParamInterface<ScanCase> {};

// With secondary 2, subordinate 6 and devices on 3 and 5, the probes are 6 then 5, and bus 3 is
// never reached. With a device on bus 2 alone and subordinate 4, buses 4 and 3 are probed and 2 is
// then used without a probe.
TEST_P(BusScanTest, Scan_ProbesDownFromSubordinateAndStopsAtFirstAnswer) {
  const ScanCase &Case = GetParam();
  Fw.Pci.Find(LanBridge)
      ->Set8(Facts::Lan::SecondaryBusRegister, Case.Secondary)
      .Set8(Facts::Lan::SubordinateBusRegister, Case.Subordinate);
  // Clears the standard device away, so DeviceBuses alone decides which buses answer.
  PlaceLanDevice(std::nullopt);
  for (UINT8 Bus : Case.DeviceBuses) {
    for (UINT8 Function : {0, 1}) {
      // Every bus gets the same BARs and addresses, so the records cannot show which one answered;
      // the access log has to.
      AddLanFunction(Fw, {Bus, 0, Function}, LanBar[Function], LanMac[Function]);
    }
  }

  const Oracle::LanQuery &Q = QueryAsOracle();
  std::vector<UINT8> Probed;
  for (const Fake::ConfigAccess &A : Fw.Pci.Accesses) {
    // One-byte accesses to this register count as probes; other widths are left out of the list.
    if (A.Register == Facts::Lan::VendorDeviceRegister && A.Width == 1) {
      Probed.push_back(A.At.Bus);
    }
  }
  EXPECT_EQ(Probed, std::vector<UINT8>(Q.Probed, Q.Probed + Q.ProbeCount));
  // The second port is looked for once, as function 1 on the bus the scan settled on.
  EXPECT_EQ(Fw.Pci.AccessCount({Q.Bus, 0, 1}, Facts::Lan::VendorDeviceRegister, false), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, BusScanTest,
                         ::testing::Values(ScanCase{"DeviceOnSubordinate", 2, 4, {4}},
                                           ScanCase{"DeviceInTheMiddle", 2, 6, {4}},
                                           ScanCase{"HighestAnswerWins", 2, 6, {3, 5}},
                                           ScanCase{"NoneAnswers", 2, 4, {}},
                                           ScanCase{"SecondaryUsedUnprobed", 2, 4, {2}},
                                           ScanCase{"SubordinateEqualsSecondary", 3, 3, {3}},
                                           ScanCase{"SubordinateBelowSecondary", 5, 3, {3, 5}}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(LanAddressTest, MissingBridge_TriesBus0xFFAndReportsBothAbsent) {
  Fw.Pci.Remove(LanBridge);

  // Reads from an absent PCI function return all ones, so both bus registers read 0xFF and the
  // scan has nowhere else to go.
  EXPECT_EQ(QueryAsOracle().Bus, 0xFF);
  EXPECT_EQ(FirstRecord(), Absent);
  EXPECT_EQ(Second, Absent);
  // With no port found, no address may be copied from device memory.
  EXPECT_TRUE(Fw.Pci.Copies.empty());
}

} // namespace

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The whole driver on the fake platform: load, then every way in, with exact
// notification counts.
#include "FirmwareTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>

using namespace Fake::Board;
using Fake::Service;

namespace {

// A protocol the driver does not wait for; installing it must trigger nothing.
constexpr EFI_GUID UnrelatedGuid = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

class FullLoadTest : public FirmwareTest {
protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    Build(Fw);
    Fw.InstallSmbiosEdit();
    // These two handles, 0x0901 and 0x2801, are the records the cleanup trigger is later expected
    // to delete, in this order.
    Fw.Smbios.Add(Facts::Smbios::SystemSlots, 0x0901);
    Fw.Smbios.Add(Facts::Smbios::AdditionalInformation, 0x2801);
  }
};

TEST_F(FullLoadTest, LoadThenEveryTrigger_EachReachesTheDriverExactlyAsOftenAsSignalled) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  EXPECT_EQ(Fw.Pci.Find(Pmc)->Get(Facts::Acpi::BaseRegister, 2), Facts::Acpi::DefaultIoBase);
  EXPECT_EQ(Fw.Pci.Find(Pmc)->Get(Facts::Acpi::ControlRegister, 1), Facts::Acpi::DecodeEnable);

  // A consumer finds the protocol through boot services and asks for the addresses.
  BOARD_SERVICES_PROTOCOL *Services = nullptr;
  ASSERT_EQ(Fw.Boot.Table()->LocateProtocol(&Facts::Guid::BoardServices, nullptr,
                                            reinterpret_cast<VOID **>(&Services)),
            EFI_SUCCESS);
  std::vector<UINT8> First(10, 0), Second(7, 0);
  EXPECT_EQ(Services->GetOnboardLanAddresses(First.data(), Second.data()), EFI_SUCCESS);
  EXPECT_EQ(First[3], 1);
  EXPECT_EQ(First[4], LanMac[0][0]);
  EXPECT_EQ(Second[6], LanMac[1][5]);

  Fw.InstallSetupItemHide(1);
  ASSERT_EQ(Fw.SetupItems.Requests.size(), 1u);
  EXPECT_EQ(Fw.SetupItems.Requests[0].Instance, 1u);
  EXPECT_EQ(Fw.SetupItems.Requests[0].Item, Facts::Setup::VariantSetItem);

  Fw.Protocols.InstallNew(UnrelatedGuid, &First);
  Fw.InstallCleanupTrigger();
  EXPECT_EQ(Fw.Smbios.Deletes, (std::vector<UINT16>{0x0901, 0x2801}));

  EXPECT_EQ(Fw.Events.SignalGroup(Facts::Guid::ReadyToBoot), 1u);
  EXPECT_EQ(Fw.Events.SignalGroup(Facts::Guid::ReadyToBoot), 0u);

  EXPECT_EQ(Fw.Events.RunCount(OnSetupItemProtocol), 1u);
  EXPECT_EQ(Fw.Events.RunCount(OnCleanupTrigger), 1u);
  EXPECT_EQ(Fw.Events.RunCount(OnReadyToBoot), 1u);
  EXPECT_EQ(Fw.Events.Runs().size(), 3u);
  for (const Fake::NotifyRun &Run : Fw.Events.Runs()) {
    EXPECT_EQ(Run.Tpl, TPL_CALLBACK);
  }
  EXPECT_EQ(Fw.Boot.CallCount(Service::LocateProtocol, Facts::Guid::Pcd), 1u);
  EXPECT_EQ(Fw.Pcd.ReadCount(Facts::Token::PcieConfigBase), 1u);
  // Registers written: the ACPI pair at load and each LAN function's command.
  EXPECT_EQ(Fw.Pci.AccessCount(true), 4u);
  EXPECT_TRUE(Fw.Ports.Writes.empty());
}

} // namespace

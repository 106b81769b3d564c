// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// BoardCleanupTriggerDxe's sources on the host runtime: the trigger comes at
// end of DXE, once, and not before; then the whole platform side (both
// modules over a host SMBIOS table) with the driver, as a platform takes it.
#include "FirmwareTest.h"

#include "BoardServicesDxe.h"

#include <CleanupTrigger/CleanupTrigger.h>
#include <HostSmbiosTable.h>
#include <SmbiosEdit/SmbiosEdit.h>

#include <BoardFacts.h>

using Fake::Service;

namespace {

class CleanupTriggerModuleTest : public FirmwareTest {
protected:
  EFI_STATUS StartTrigger() {
    static UINT8 Image;
    return CleanupTriggerEntryPoint(&Image, Fw.SystemTable());
  }
  UINTN Triggers() const { return Fw.Protocols.InstanceCount(Facts::Guid::CleanupTrigger); }
};

TEST_F(CleanupTriggerModuleTest, Trigger_ComesAtEndOfDxeOnceAtCallbackLevel) {
  ASSERT_EQ(StartTrigger(), EFI_SUCCESS);
  EXPECT_EQ(Triggers(), 0u) << "installed before end of DXE";
  Fw.Events.SignalGroup(Facts::Guid::ReadyToBoot);
  EXPECT_EQ(Triggers(), 0u) << "another group's signal installed it";

  EXPECT_EQ(Fw.Events.SignalGroup(Facts::Guid::EndOfDxe), 1u);
  EXPECT_EQ(Triggers(), 1u);
  ASSERT_EQ(Fw.Events.RunCount(CleanupTriggerOnEndOfDxe), 1u);
  for (const Host::NotifyRun &Run : Fw.Events.Runs()) {
    if (Run.Notify == CleanupTriggerOnEndOfDxe) {
      EXPECT_EQ(Run.Tpl, Facts::Event::TplCallback);
    }
  }
  // The group signalled again (a second boot manager pass) finds it gone.
  EXPECT_EQ(Fw.Events.SignalGroup(Facts::Guid::EndOfDxe), 0u);
  EXPECT_EQ(Triggers(), 1u);
  EXPECT_EQ(Fw.Events.OpenCount(CleanupTriggerOnEndOfDxe), 0u);
}

TEST_F(CleanupTriggerModuleTest, FailedEventCreation_IsTheEntrysResultAndArmsNothing) {
  Fw.Failures.Inject(Service::CreateEventEx, EFI_OUT_OF_RESOURCES, &Facts::Guid::EndOfDxe);
  EXPECT_EQ(StartTrigger(), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Fw.Events.OpenCount(), 0u);
  EXPECT_EQ(Fw.Events.SignalGroup(Facts::Guid::EndOfDxe), 0u);
  EXPECT_EQ(Triggers(), 0u);
}

// The driver with both modules as its platform side, over the firmware's
// table: at end of DXE the first slot and the first additional-information
// structure leave the table on the flagged variant, and nothing on the other.
class PlatformSideTest : public CleanupTriggerModuleTest,
                         public testing::WithParamInterface<UINT8> {};

TEST_P(PlatformSideTest, EndOfDxe_TrimsTheFirmwaresTableAsTheVariantSays) {
  constexpr UINT8 Slots = Facts::Smbios::SystemSlots, Info = Facts::Smbios::AdditionalInformation;
  Host::HostSmbiosTable Table;
  Table.AddStructure(Slots, 0x0901, 0x0D, {"SLOT1"});
  Table.AddStructure(Slots, 0x0902, 0x0D, {"SLOT2"});
  Table.AddStructure(Info, 0x2801, 0x0B, {"riser"});
  Fake::Board::Build(Fw);
  Fw.Pcd.Set8(Facts::Token::BoardVariantFlag, GetParam());
  Fw.Protocols.InstallNew(Facts::Guid::FirmwareSmbios, Table.Protocol());
  static UINT8 Image;
  ASSERT_EQ(SmbiosEditEntryPoint(&Image, Fw.SystemTable()), EFI_SUCCESS);
  ASSERT_EQ(StartTrigger(), EFI_SUCCESS);
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);

  Fw.Events.SignalGroup(Facts::Guid::EndOfDxe);
  EXPECT_EQ(Fw.Events.RunCount(OnCleanupTrigger), 1u);
  const std::vector<UINT16> Left = Table.Handles();
  if (GetParam() != 0) {
    EXPECT_EQ(Left, (std::vector<UINT16>{0x0902}));
  } else {
    EXPECT_EQ(Left, (std::vector<UINT16>{0x0901, 0x0902, 0x2801}));
    EXPECT_TRUE(Table.Removed.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Variant, PlatformSideTest, testing::Values(UINT8{1}, UINT8{0}),
                         [](const auto &Info) { return Info.param ? "Set" : "Clear"; });

} // namespace

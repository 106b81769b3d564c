// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The fake firmware's own detectors: each misuse the driver tests rely on it
// to catch must actually be reported, or those tests would pass vacuously.
#include "FirmwareTest.h"

#include <BoardFacts.h>
#include <Library/Primitives.h>

#include <algorithm>
#include <functional>

using namespace Fake;

namespace {

// One table row: an action that misuses the fake, and text the resulting fault must contain. Name
// also becomes the test's suffix, so GoogleTest needs it unique and made of letters and digits.
struct MisuseCase {
  const char *Name;
  std::function<void(FakeFirmware &)> Provoke;
  const char *Reported; // part of the fault message
  friend void PrintTo(const MisuseCase &C, std::ostream *Out) { *Out << C.Name; }
};

class FakeFirmwareFaultTest : public FirmwareTest,
                              public ::testing::WithParamInterface<MisuseCase> {
protected:
  // The standard board goes in after the base has reset the driver's globals, so rows can name its
  // functions, BARs and tokens.
  void SetUp() override {
    FirmwareTest::SetUp();
    Board::Build(Fw);
  }
};

TEST_P(FakeFirmwareFaultTest, Misuse_IsReportedExactlyOnce) {
  // Must exist before Provoke runs: until then the fixture's handler turns a fault into a test
  // failure. Its destructor puts that handler back before TearDown, so a late fault fails the test
  // again.
  FaultCapture Faults;
  GetParam().Provoke(Fw);

  // An ASSERT, because the next line indexes the first message. A count of one also means that the
  // helper calls leading up to a misuse must raise no fault themselves.
  ASSERT_EQ(Faults.Messages.size(), 1u);
  EXPECT_NE(Faults.Messages[0].find(GetParam().Reported), std::string::npos) << Faults.Messages[0];
}

BOARD_REGISTER_ADDRESS Record(UINT32 W0, UINT32 W1, UINT32 W2, UINT32 W3) {
  return {{W0, W1, W2, W3}};
}

// EXPECT rather than ASSERT, since a GoogleTest ASSERT returns without a value and cannot be used
// in a function that returns one. A failure here is a test failure, not a captured fault.
VOID *Allocated(FakeFirmware &F) {
  VOID *Block = nullptr;
  EXPECT_EQ(F.Boot.Table()->AllocatePool(EfiBootServicesData, 8, &Block), EFI_SUCCESS);
  return Block;
}

// Returns a stale handle. CloseEvent takes the event by value, so the local still holds the old
// non-null value, which callers then signal or close again.
EFI_EVENT ClosedEvent(FakeFirmware &F) {
  EFI_EVENT Event = nullptr;
  // The firmware calls notify functions with the Microsoft x64 convention, so the lambda must
  // carry it. It captures nothing, which lets it convert to a plain function pointer.
  auto Notify = [](EFI_EVENT, VOID *) __attribute__((ms_abi)){};
  EXPECT_EQ(F.Boot.Table()->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Notify, nullptr, &Event),
            EFI_SUCCESS);
  EXPECT_EQ(F.Boot.Table()->CloseEvent(Event), EFI_SUCCESS);
  return Event;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FakeFirmwareFaultTest,
    ::testing::Values(
        MisuseCase{"DoubleFreePool",
                   [](FakeFirmware &F) {
                     VOID *Block = Allocated(F);
                     (void)F.Boot.Table()->FreePool(Block);
                     EXPECT_EQ(F.Boot.Table()->FreePool(Block), EFI_INVALID_PARAMETER);
                   },
                   "already freed"},
        MisuseCase{"ForeignFreePool",
                   [](FakeFirmware &F) {
                     static UINT8 NotPool[8];
                     (void)F.Boot.Table()->FreePool(NotPool);
                   },
                   "not a block"},
        MisuseCase{"CopyMemFromHostMemory",
                   [](FakeFirmware &F) {
                     UINT8 Source[4] = {}, Destination[4];
                     F.Boot.Table()->CopyMem(Destination, Source, 4);
                   },
                   "not device memory"},
        MisuseCase{"CopyMemPastModelledBytes",
                   [](FakeFirmware &F) {
                     // From the higher register, so no other register's bytes follow.
                     UINT8 Destination[5];
                     F.Boot.Table()->CopyMem(
                         Destination,
                         reinterpret_cast<VOID *>(
                             Board::LanBar[0] +
                             std::max(Facts::Lan::MacLowOffset, Facts::Lan::MacHighOffset)),
                         5);
                   },
                   "byte not modelled"},
        MisuseCase{"UnsetToken", [](FakeFirmware &F) { (void)F.Pcd.Protocol()->Get32(1234); },
                   "never set"},
        MisuseCase{
            "TokenReadAtOtherWidth",
            [](FakeFirmware &F) { (void)F.Pcd.Protocol()->Get64(Facts::Token::LanBridgeLocator); },
            "read as 64-bit"},
        MisuseCase{"AccessOutsideConfigSpace", [](FakeFirmware &) { (void)MmioRead32(0x1000); },
                   "outside modelled"},
        MisuseCase{"MisalignedAccess",
                   [](FakeFirmware &) { (void)MmioRead16(FakeConfigAddress(Board::Pmc, 0x41)); },
                   "misaligned"},
        MisuseCase{"UnmodelledRegister",
                   [](FakeFirmware &) { (void)MmioRead32(FakeConfigAddress(Board::Pmc, 0x80)); },
                   "unmodelled register"},
        MisuseCase{
            "LanRegisterThroughConfigBase",
            [](FakeFirmware &) {
              (void)MmioRead32(FakeConfigAddress({Board::LanBus, 0, 0}, 0, Route::ConfigBase));
            },
            "only the ACPI registers"},
        MisuseCase{"AcpiRegisterThroughRegisterAccess",
                   [](FakeFirmware &) {
                     (void)MmioRead8(FakeConfigAddress(Board::Pmc, Facts::Acpi::ControlRegister));
                   },
                   "addressed from the configuration base"},
        MisuseCase{"WriteToAbsentFunction",
                   [](FakeFirmware &) {
                     MmioWrite16(FakeConfigAddress({9, 9, 1}, 4), 6);
                   },
                   "unmodelled register"},
        MisuseCase{"RecordWord1",
                   [](FakeFirmware &F) {
                     BOARD_REGISTER_ADDRESS R = Record(0, 1, 0x200, 0);
                     (void)F.Pci.Protocol()->GetRegisterAddress(&R);
                   },
                   "not a PCI configuration request"},
        MisuseCase{"RecordWord2",
                   [](FakeFirmware &F) {
                     BOARD_REGISTER_ADDRESS R = Record(0, 0, 0x100, 0);
                     (void)F.Pci.Protocol()->GetRegisterAddress(&R);
                   },
                   "not a PCI configuration request"},
        MisuseCase{"RecordWord3",
                   [](FakeFirmware &F) {
                     BOARD_REGISTER_ADDRESS R = Record(0, 0, 0x200, 1);
                     (void)F.Pci.Protocol()->GetRegisterAddress(&R);
                   },
                   "not a PCI configuration request"},
        MisuseCase{"RecordWord0TopBits",
                   [](FakeFirmware &F) {
                     BOARD_REGISTER_ADDRESS R = Record(0x10000000, 0, 0x200, 0);
                     (void)F.Pci.Protocol()->GetRegisterAddress(&R);
                   },
                   "not a PCI configuration request"},
        MisuseCase{"SignalClosedEvent",
                   [](FakeFirmware &F) { (void)F.Boot.Table()->SignalEvent(ClosedEvent(F)); },
                   "already closed"},
        MisuseCase{"CloseEventTwice",
                   [](FakeFirmware &F) { (void)F.Boot.Table()->CloseEvent(ClosedEvent(F)); },
                   "already closed"},
        MisuseCase{"CloseForeignEvent",
                   [](FakeFirmware &F) {
                     static UINT8 NotAnEvent;
                     (void)F.Boot.Table()->CloseEvent(&NotAnEvent);
                   },
                   "not an event"},
        MisuseCase{"HideItemWithoutForm",
                   [](FakeFirmware &F) {
                     F.SetupItems.Instance(0)->HideItem(nullptr, Facts::Setup::VariantSetItem);
                   },
                   "null form"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// Behaviour the driver tests lean on.
class FakeFirmwareModelTest : public FirmwareTest {};

// A registration key works as a cursor over new installations, while a lookup without one ignores
// that cursor.
TEST_F(FakeFirmwareModelTest, LocateWithoutKey_AnswersFirstInstalledWithKeyTheNextNew) {
  EFI_BOOT_SERVICES *Bs = Fw.Boot.Table();
  EFI_EVENT Event = nullptr;
  auto Notify = [](EFI_EVENT, VOID *) __attribute__((ms_abi)){};
  ASSERT_EQ(Bs->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Notify, nullptr, &Event), EFI_SUCCESS);
  VOID *Key = nullptr;
  // Registered before either install, so that both count as new for this key and both signal the
  // event.
  ASSERT_EQ(Bs->RegisterProtocolNotify(&Facts::Guid::SetupItemHide, Event, &Key), EFI_SUCCESS);
  Fw.InstallSetupItemHide(0);
  Fw.InstallSetupItemHide(1);

  VOID *Found = nullptr;
  // This lookup must not consume anything: the first keyed lookup below still answers instance 0.
  EXPECT_EQ(Bs->LocateProtocol(&Facts::Guid::SetupItemHide, nullptr, &Found), EFI_SUCCESS);
  EXPECT_EQ(Found, Fw.SetupItems.Instance(0));
  EXPECT_EQ(Bs->LocateProtocol(&Facts::Guid::SetupItemHide, Key, &Found), EFI_SUCCESS);
  EXPECT_EQ(Found, Fw.SetupItems.Instance(0));
  // The same call now moves on to instance 1, since the previous one used up instance 0.
  EXPECT_EQ(Bs->LocateProtocol(&Facts::Guid::SetupItemHide, Key, &Found), EFI_SUCCESS);
  EXPECT_EQ(Found, Fw.SetupItems.Instance(1));
  // Both installs have been handed out. This status is what ends a loop that drains a key.
  EXPECT_EQ(Bs->LocateProtocol(&Facts::Guid::SetupItemHide, Key, &Found), EFI_NOT_FOUND);
  // One notification per install; the four lookups add none.
  EXPECT_EQ(Fw.Events.Find(Event)->NotifyCount, 2u);
}

TEST_F(FakeFirmwareModelTest, InstallWhileAboveCallback_NotifiesOnceTheTplDrops) {
  EFI_EVENT Event = nullptr;
  // Static because the lambda must stay free of captures to serve as a notify function, so it can
  // reach only static storage.
  static EFI_TPL SeenTpl;
  auto Notify = [](EFI_EVENT, VOID *) __attribute__((ms_abi)) {
    SeenTpl = FakeFirmware::Current().Events.CurrentTpl();
  };
  ASSERT_EQ(Fw.Boot.Table()->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Notify, nullptr, &Event),
            EFI_SUCCESS);
  VOID *Key = nullptr;
  ASSERT_EQ(Fw.Boot.Table()->RegisterProtocolNotify(&Facts::Guid::SetupItemHide, Event, &Key),
            EFI_SUCCESS);

  // TPL_NOTIFY is above the event's TPL_CALLBACK, so the install below can signal the event but
  // its function has to wait.
  const EFI_TPL Old = Fw.Events.RaiseTpl(TPL_NOTIFY);
  Fw.InstallSetupItemHide(0);
  EXPECT_TRUE(Fw.Events.Runs().empty());
  Fw.Events.RestoreTpl(Old);
  // Restoring the level releases the pending notification. It runs at the event's own level,
  // neither the raised one nor the one restored.
  ASSERT_EQ(Fw.Events.Runs().size(), 1u);
  EXPECT_EQ(SeenTpl, TPL_CALLBACK);
}

TEST_F(FakeFirmwareModelTest, Reinstall_NotifiesAgainAndLocateAnswersTheNewInterface) {
  EFI_EVENT Event = nullptr;
  auto Notify = [](EFI_EVENT, VOID *) __attribute__((ms_abi)){};
  ASSERT_EQ(Fw.Boot.Table()->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Notify, nullptr, &Event),
            EFI_SUCCESS);
  VOID *Key = nullptr;
  ASSERT_EQ(Fw.Boot.Table()->RegisterProtocolNotify(&Facts::Guid::SetupItemHide, Event, &Key),
            EFI_SUCCESS);
  const EFI_HANDLE Handle = Fw.InstallSetupItemHide(0);

  // Swaps instance 0 for instance 1 on the same handle. The old interface has to be named as well
  // as the new one.
  EXPECT_EQ(Fw.Boot.Table()->ReinstallProtocolInterface(Handle, &Facts::Guid::SetupItemHide,
                                                        Fw.SetupItems.Instance(0),
                                                        Fw.SetupItems.Instance(1)),
            EFI_SUCCESS);
  EXPECT_EQ(Fw.Protocols.FirstInstance(Facts::Guid::SetupItemHide), Fw.SetupItems.Instance(1));
  // One notification from the install and one from the reinstall.
  EXPECT_EQ(Fw.Events.Find(Event)->NotifyCount, 2u);
  // Names instance 1, the current interface. The zero count that follows shows the reinstall
  // replaced instance 0 rather than adding beside it.
  EXPECT_EQ(Fw.Boot.Table()->UninstallProtocolInterface(Handle, &Facts::Guid::SetupItemHide,
                                                        Fw.SetupItems.Instance(1)),
            EFI_SUCCESS);
  EXPECT_EQ(Fw.Protocols.InstanceCount(Facts::Guid::SetupItemHide), 0u);
}

TEST_F(FakeFirmwareModelTest, InjectNth_FailsOnlyThatCall) {
  // The last argument picks the second matching call after this line; the null GUID means no
  // protocol narrows the match.
  Fw.Failures.Inject(Service::AllocatePool, EFI_OUT_OF_RESOURCES, nullptr, 2);
  // Starts as nulls, so the check on Blocks[1] shows that the failed call supplied no block.
  VOID *Blocks[3] = {};
  EXPECT_EQ(Fw.Boot.Table()->AllocatePool(EfiBootServicesData, 1, &Blocks[0]), EFI_SUCCESS);
  EXPECT_EQ(Fw.Boot.Table()->AllocatePool(EfiBootServicesData, 1, &Blocks[1]),
            EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Fw.Boot.Table()->AllocatePool(EfiBootServicesData, 1, &Blocks[2]), EFI_SUCCESS);
  EXPECT_EQ(Blocks[1], nullptr);
  // Just the two successful allocations are freed; TearDown fails on any block still live.
  for (VOID *Block : {Blocks[0], Blocks[2]}) {
    EXPECT_EQ(Fw.Boot.Table()->FreePool(Block), EFI_SUCCESS);
  }
}

} // namespace

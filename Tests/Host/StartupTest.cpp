// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Image entry: the fixed load sequence, the status handed back to the
// dispatcher, withdrawal when the last registration fails, and the
// self-closing ready-to-boot event.
#include "FirmwareTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>
#include <Library/FirmwareAccess.h>

using Fake::Service;

namespace {

// Fixture for loads on a freshly built standard board. Failures of start-up steps must be injected
// before LoadDriver is called, since those steps run inside it.
class StartupTest : public FirmwareTest {
protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    Fake::Board::Build(Fw);
  }
  const Fake::EventRecord *EventOf(EFI_EVENT_NOTIFY Notify) {
    // LastCreated is enough because a load creates one event per notification function. The record
    // outlives the event, so Closed can be read after CloseEvent.
    return Fw.Events.LastCreated(Notify);
  }
};

TEST_F(StartupTest, Load_RunsTheFixedSequenceAndArmsThreeNotifications) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);

  // CreateEvent carries no GUID, so its two calls are told apart by position: the first is for
  // setup items, the second for the clean-up trigger. The failure tables below select them by that
  // count, so a change of order here must be carried into their Nth values.
  const std::vector<ExpectedCall> Expected = {
      {Service::LocateProtocol, &Facts::Guid::RegisterAccess},
      {Service::LocateProtocol, &Facts::Guid::Pcd},
      {Service::InstallProtocolInterface, &Facts::Guid::BoardServices},
      {Service::CreateEventEx, &Facts::Guid::ReadyToBoot},
      {Service::CreateEvent, nullptr},
      {Service::RegisterProtocolNotify, &Facts::Guid::SetupItemHide},
      {Service::CreateEvent, nullptr},
      {Service::RegisterProtocolNotify, &Facts::Guid::CleanupTrigger},
  };
  EXPECT_EQ(CallsOf(Fw.Boot), Expected);
  // The ACPI check is the last start-up step: after both look-ups, before the entry.
  EXPECT_EQ(Fw.Pci.Accesses.size(), 4u) << "decoding was off: read, base, read, enable";
  for (const Fake::ConfigAccess &Access : Fw.Pci.Accesses) {
    EXPECT_EQ(Access.ServiceCallsBefore, 2u) << "register 0x" << std::hex << Access.Register;
  }

  // Checks the globals the load fills: the boot services table, both located interfaces and the
  // configuration base read from its token.
  EXPECT_EQ(DriverBootServices, Fw.Boot.Table());
  EXPECT_EQ(RegisterAccess, Fw.Pci.Protocol());
  EXPECT_EQ(PcdInterface, Fw.Pcd.Protocol());
  EXPECT_EQ(PcieConfigBase, Fake::FakeConfigBase);
  EXPECT_EQ(Fw.Pcd.ReadCount(Facts::Token::PcieConfigBase, Facts::Token::PcieConfigBaseWidth), 1u);
  EXPECT_EQ(Fw.Pcd.Reads().size(), 1u) << "only the configuration base is read at load";

  for (EFI_EVENT_NOTIFY Notify : {OnReadyToBoot, OnSetupItemProtocol, OnCleanupTrigger}) {
    const Fake::EventRecord *Event = EventOf(Notify);
    // Fatal, because the record is dereferenced next.
    ASSERT_NE(Event, nullptr);
    EXPECT_EQ(Event->Type, EVT_NOTIFY_SIGNAL);
    EXPECT_EQ(Event->NotifyTpl, TPL_CALLBACK);
    EXPECT_FALSE(Event->Closed);
  }
  // Group membership is what makes SignalGroup reach this event; the other two depend on their
  // protocol registrations, counted below.
  EXPECT_TRUE(EventOf(OnReadyToBoot)->InGroup);
  EXPECT_TRUE(GuidEqual(EventOf(OnReadyToBoot)->Group, Facts::Guid::ReadyToBoot));
  EXPECT_EQ(Fw.Protocols.RegistrationCount(Facts::Guid::SetupItemHide), 1u);
  EXPECT_EQ(Fw.Protocols.RegistrationCount(Facts::Guid::CleanupTrigger), 1u);
  EXPECT_TRUE(Fw.Events.Runs().empty()) << "nothing is signalled by the load itself";
}

TEST_F(StartupTest, ReadyToBootSignal_ClosesItsEventSoASecondSignalReachesNothing) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);

  // SignalGroup returns how many events it reached: one now, and none after the notification has
  // closed its event.
  EXPECT_EQ(Fw.Events.SignalGroup(Facts::Guid::ReadyToBoot), 1u);
  ASSERT_EQ(Fw.Events.RunCount(OnReadyToBoot), 1u);
  EXPECT_EQ(Fw.Events.Runs().back().Tpl, TPL_CALLBACK);
  EXPECT_TRUE(EventOf(OnReadyToBoot)->Closed);
  EXPECT_EQ(Fw.Boot.CallCount(Service::CloseEvent), 1u);

  EXPECT_EQ(Fw.Events.SignalGroup(Facts::Guid::ReadyToBoot), 0u);
  EXPECT_EQ(Fw.Events.RunCount(OnReadyToBoot), 1u);
  EXPECT_EQ(Fw.Events.OpenCount(OnSetupItemProtocol), 1u) << "other events stay armed";
}

// Failures before the last step change nothing about the status returned; a
// warning from the last step comes back as is and withdraws nothing.
struct StatusCase {
  const char *Name;
  Service Which;
  const EFI_GUID *Guid;
  // Which matching call is affected, counted from 1: CreateEvent with Nth 2 is the clean-up event.
  UINTN Nth;
  EFI_STATUS Injected;
  EFI_STATUS Expected;
  bool Published;
  // Three events are open after a normal load, so two means one was not created.
  UINTN OpenEvents;
  UINTN CleanupRegistrations;
  friend void PrintTo(const StatusCase &C, std::ostream *Out) { *Out << C.Name; }
};

class EntryStatusTest : public StartupTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(EntryStatusTest, EarlierFailureOrLastWarning_StatusIsThatOfTheLastRegistration) {
  const StatusCase &Case = GetParam();
  // A null Guid matches calls whatever their GUID, as needed for CreateEvent, which has none.
  Fw.Failures.Inject(Case.Which, Case.Injected, Case.Guid, Case.Nth);

  EXPECT_EQ(LoadDriver(), Case.Expected);
  EXPECT_EQ(Fw.Protocols.InstanceCount(Facts::Guid::BoardServices), Case.Published ? 1u : 0u);
  EXPECT_EQ(Fw.Events.OpenCount(), Case.OpenEvents);
  EXPECT_EQ(Fw.Protocols.RegistrationCount(Facts::Guid::CleanupTrigger), Case.CleanupRegistrations);
  // Nothing is taken back in these cases, since the last registration step gave no error; an
  // earlier failure costs the driver that one function but not the load.
  EXPECT_EQ(Fw.Boot.CallCount(Service::UninstallProtocolInterface), 0u);
  EXPECT_EQ(Fw.Boot.CallCount(Service::CloseEvent), 0u);
}

// Warnings have the high bit clear, so EFI_ERROR is false for this value.
const EFI_STATUS Warning = EFI_WARN_UNKNOWN_GLYPH;

// A failed creation leaves two open events, a failed registration three, since the event itself
// exists. InstallFails keeps all three events and the clean-up registration although the protocol
// is not published. CleanupEventWarns also ends with three events, yet with no clean-up
// registration.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryStatusTest,
    ::testing::Values(
        StatusCase{"InstallFails", Service::InstallProtocolInterface, &Facts::Guid::BoardServices,
                   1, EFI_OUT_OF_RESOURCES, EFI_SUCCESS, false, 3, 1},
        StatusCase{"ReadyToBootEventFails", Service::CreateEventEx, &Facts::Guid::ReadyToBoot, 1,
                   EFI_OUT_OF_RESOURCES, EFI_SUCCESS, true, 2, 1},
        StatusCase{"SetupEventFails", Service::CreateEvent, nullptr, 1, EFI_OUT_OF_RESOURCES,
                   EFI_SUCCESS, true, 2, 1},
        StatusCase{"SetupRegistrationFails", Service::RegisterProtocolNotify,
                   &Facts::Guid::SetupItemHide, 1, EFI_OUT_OF_RESOURCES, EFI_SUCCESS, true, 3, 1},
        // The warned-about event exists but is dropped unregistered.
        StatusCase{"CleanupEventWarns", Service::CreateEvent, nullptr, 2, Warning, Warning, true, 3,
                   0},
        StatusCase{"CleanupRegistrationWarns", Service::RegisterProtocolNotify,
                   &Facts::Guid::CleanupTrigger, 1, Warning, Warning, true, 3, 1}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// A failed clean-up registration makes the image unloadable: everything it
// published or armed is withdrawn before the same status goes back.
struct WithdrawCase {
  const char *Name;
  Service Which;
  const EFI_GUID *Guid;
  UINTN Nth;
  EFI_STATUS Injected;
  // Events that exist when the clean-up step fails: two if its own event was not created, three if
  // the registration failed.
  UINTN Closes;
  // How many matching calls in a row fail; 1 unless a case says otherwise.
  UINTN Times = 1;
  friend void PrintTo(const WithdrawCase &C, std::ostream *Out) { *Out << C.Name; }
};

class WithdrawTest : public StartupTest, public ::testing::WithParamInterface<WithdrawCase> {};

TEST_P(WithdrawTest, CleanupRegistrationError_WithdrawsEverythingAndReturnsThatStatus) {
  const WithdrawCase &Case = GetParam();
  Fw.Failures.Inject(Case.Which, Case.Injected, Case.Guid, Case.Nth, Case.Times);

  // The injected code itself must come back, which is why the table has EFI_INVALID_PARAMETER
  // beside EFI_OUT_OF_RESOURCES.
  EXPECT_EQ(LoadDriver(), Case.Injected);
  EXPECT_EQ(Fw.Protocols.InstanceCount(Facts::Guid::BoardServices), 0u);
  EXPECT_EQ(Fw.Boot.CallCount(Service::UninstallProtocolInterface, Facts::Guid::BoardServices), 1u);
  EXPECT_EQ(Fw.Boot.CallCount(Service::CloseEvent), Case.Closes);
  EXPECT_EQ(Fw.Events.OpenCount(), 0u);
  // UEFI drops a protocol registration when its event is closed, so the closes above bring both
  // counts to zero.
  EXPECT_EQ(Fw.Protocols.RegistrationCount(Facts::Guid::SetupItemHide), 0u);
  EXPECT_EQ(Fw.Protocols.RegistrationCount(Facts::Guid::CleanupTrigger), 0u);

  // Nothing may lead back into the unloaded image.
  Fw.InstallSetupItemHide(0);
  Fw.InstallCleanupTrigger();
  EXPECT_EQ(Fw.Events.SignalGroup(Facts::Guid::ReadyToBoot), 0u);
  EXPECT_TRUE(Fw.Events.Runs().empty());
  EXPECT_TRUE(Fw.SetupItems.Requests.empty());
}

// BothRegistrationsFail gives no GUID and Times 2, so the setup-item registration and then the
// clean-up one fail. All three events exist by then, hence three closes. CleanupEventFails stops
// one step sooner, with the ready-to-boot and setup-item events to close.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithdrawTest,
    ::testing::Values(WithdrawCase{"CleanupEventFails", Service::CreateEvent, nullptr, 2,
                                   EFI_OUT_OF_RESOURCES, 2},
                      WithdrawCase{"CleanupRegistrationFails", Service::RegisterProtocolNotify,
                                   &Facts::Guid::CleanupTrigger, 1, EFI_OUT_OF_RESOURCES, 3},
                      WithdrawCase{"CleanupRegistrationInvalid", Service::RegisterProtocolNotify,
                                   &Facts::Guid::CleanupTrigger, 1, EFI_INVALID_PARAMETER, 3},
                      // The setup-item event outlives its failed registration until here.
                      WithdrawCase{"BothRegistrationsFail", Service::RegisterProtocolNotify,
                                   nullptr, 1, EFI_OUT_OF_RESOURCES, 3, 2}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(StartupTest, CleanupErrorAfterEarlierFailures_WithdrawsOnlyWhatExists) {
  // Each injection takes effect once, so the second CreateEvent, for the clean-up trigger, still
  // succeeds.
  Fw.Failures.Inject(Service::InstallProtocolInterface, EFI_OUT_OF_RESOURCES);
  Fw.Failures.Inject(Service::CreateEventEx, EFI_OUT_OF_RESOURCES);
  Fw.Failures.Inject(Service::CreateEvent, EFI_OUT_OF_RESOURCES); // the setup-item event
  Fw.Failures.Inject(Service::RegisterProtocolNotify, EFI_DEVICE_ERROR,
                     &Facts::Guid::CleanupTrigger);

  // The fake faults on an uninstall of something never installed or a close
  // of a handle that is no event, so only real withdrawals may happen here.
  EXPECT_EQ(LoadDriver(), EFI_DEVICE_ERROR);
  EXPECT_EQ(Fw.Boot.CallCount(Service::UninstallProtocolInterface), 0u);
  // The clean-up event is the one thing the load managed to make, so one close leaves none open.
  EXPECT_EQ(Fw.Boot.CallCount(Service::CloseEvent), 1u);
  EXPECT_EQ(Fw.Events.OpenCount(), 0u);
}

// A creation that answers with a warning still made the event, so the
// withdrawal must close it too.
TEST_F(StartupTest, EventsCreatedWithWarnings_AreClosedOnWithdrawal) {
  // Code that compared with EFI_SUCCESS would take a warned creation for a failed one and leave
  // its event open.
  Fw.Failures.Inject(Service::CreateEventEx, EFI_WARN_UNKNOWN_GLYPH);
  Fw.Failures.Inject(Service::CreateEvent, EFI_WARN_UNKNOWN_GLYPH); // the setup-item event
  Fw.Failures.Inject(Service::RegisterProtocolNotify, EFI_DEVICE_ERROR,
                     &Facts::Guid::CleanupTrigger);

  EXPECT_EQ(LoadDriver(), EFI_DEVICE_ERROR);
  // Ready-to-boot, setup-item and clean-up events: two created with a warning, one without.
  EXPECT_EQ(Fw.Boot.CallCount(Service::CloseEvent), 3u);
  EXPECT_EQ(Fw.Events.OpenCount(), 0u);
}

// Without the configuration-token database or the register-access protocol no
// token and no register can be reached, so the load stops before anything.
struct MissingCase {
  const char *Name;
  bool PcdMissing;
  bool RegisterAccessMissing;
  friend void PrintTo(const MissingCase &C, std::ostream *Out) { *Out << C.Name; }
};

class MissingProtocolTest : public StartupTest,
                            public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingProtocolTest, MissingAtLoad_TouchesNothingAndReturnsNotFound) {
  if (GetParam().PcdMissing) {
    // Forever, so that a second attempt at the look-up cannot succeed either.
    Fw.Failures.Inject(Service::LocateProtocol, EFI_NOT_FOUND, &Facts::Guid::Pcd, 1, Fake::Forever);
  }
  if (GetParam().RegisterAccessMissing) {
    Fw.Failures.Inject(Service::LocateProtocol, EFI_NOT_FOUND, &Facts::Guid::RegisterAccess, 1,
                       Fake::Forever);
  }

  EXPECT_EQ(LoadDriver(), EFI_NOT_FOUND);
  EXPECT_TRUE(Fw.Pci.Accesses.empty());
  EXPECT_TRUE(Fw.Pci.Requests.empty());
  EXPECT_TRUE(Fw.Pcd.Reads().empty());
  EXPECT_TRUE(Fw.Ports.Writes.empty());
  EXPECT_TRUE(Fw.Events.Events().empty());
  // LocateProtocol is not in the list, as the look-ups themselves are expected.
  for (Service Which : {Service::InstallProtocolInterface, Service::CreateEvent,
                        Service::CreateEventEx, Service::RegisterProtocolNotify}) {
    EXPECT_EQ(Fw.Boot.CallCount(Which), 0u) << Fake::ServiceName(Which);
  }
  // A normal load enables decoding here, so a zero shows that the ACPI step was not reached.
  EXPECT_EQ(Fw.Pci.Find(Fake::Board::Pmc)->Get(Facts::Acpi::ControlRegister, 1), 0x00)
      << "ACPI decode left alone";
}

// Each protocol is missing alone once, so neither look-up can hide the loss of the other.
INSTANTIATE_TEST_SUITE_P(Cases, MissingProtocolTest,
                         ::testing::Values(MissingCase{"Pcd", true, false},
                                           MissingCase{"RegisterAccess", false, true},
                                           MissingCase{"Both", true, true}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace

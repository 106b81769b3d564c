// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Hiding setup items of absent resources when the setup-item protocol is
// installed, plus the item chosen by the board variant.
#include "FirmwareTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>
#include <SetupOracle.h>

using Fake::Service;

namespace {

// Locator token and item, in the order the requests must go out.
using Facts::Setup::Rows;
// Counts as absent just as zero does; the tests use both values.
constexpr UINT32 Absent = Facts::Token::AbsentMarker;

// A hide request cut down to what is compared with the oracle. The task level the fake also
// records is left out here and has a test of its own. Holding Form as a string makes the
// comparison one of text, not of pointers.
struct Request {
  UINTN Instance;
  std::string Form;
  UINT16 Item;
  bool operator==(const Request &) const = default;
  friend void PrintTo(const Request &R, std::ostream *Out) {
    *Out << "#" << R.Instance << " \"" << R.Form << "\" " << R.Item;
  }
};
// A pass ends with one of these two, chosen by the variant flag: non-zero gives the first, zero
// the second.
const Request VariantSet = {0, Facts::Setup::Form, Facts::Setup::VariantSetItem};
const Request VariantClear = {0, Facts::Setup::PlatformForm, Facts::Setup::VariantClearItem};

class SetupItemsTest : public FirmwareTest {
protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    Fake::Board::Build(Fw);
    // Locators has no initial value, so each row must be filled before Pass hands the array to the
    // oracle.
    for (UINTN Row = 0; Row < Oracle::SetupRows; Row++) {
      Locators[Row] = Standard::LocatorValue(Rows[Row].Token);
    }
  }
  // The assertion leaves this helper and not the calling test, which runs on after a failed load.
  void Load() { ASSERT_EQ(LoadDriver(), EFI_SUCCESS); }
  // The tokens a pass reads, set here so that the oracle reads them too.
  void SetLocator(UINTN Row, UINT32 Value) {
    Locators[Row] = Value;
    Fw.Pcd.Set32(Rows[Row].Token, Value);
  }
  void SetVariant(UINT8 Flag) {
    Variant = Flag;
    Fw.Pcd.Set8(Facts::Token::BoardVariantFlag, Flag);
  }
  std::vector<Request> Requests() const {
    std::vector<Request> Out;
    for (const Fake::HideRequest &R : Fw.SetupItems.Requests) {
      Out.push_back({R.Instance, R.Form, R.Item});
    }
    return Out;
  }
  // The requests of one pass on Instance, as the oracle gives them.
  std::vector<Request> Pass(UINTN Instance = 0, EFI_STATUS LookUp = EFI_SUCCESS) const {
    // The oracle does not say which instance is addressed; Instance is the test's own claim and is
    // stamped on each request. An error in LookUp yields an empty pass, a warning a full one.
    const Oracle::SetupPass P = Oracle::ExpectedSetupPass(LookUp, Locators, Variant);
    std::vector<Request> Out;
    for (UINTN I = 0; I < P.RequestCount; I++) {
      Out.push_back({Instance, P.Requests[I].Form, P.Requests[I].Item});
    }
    return Out;
  }

  UINT32 Locators[Oracle::SetupRows];
  UINT8 Variant = Standard::VariantFlag;
};

struct LocatorCase {
  UINT32 Value;
  bool Absent;
  friend void PrintTo(const LocatorCase &C, std::ostream *Out) {
    *Out << "locators 0x" << std::hex << C.Value;
  }
};

class EveryLocatorTest : public SetupItemsTest,
                         public ::testing::WithParamInterface<LocatorCase> {};

TEST_P(EveryLocatorTest, AllLocatorsAlike_HideAllOrNoneThenTheVariantItem) {
  for (UINTN Row = 0; Row < Oracle::SetupRows; Row++) {
    SetLocator(Row, GetParam().Value);
  }
  Load();
  Fw.InstallSetupItemHide(0);

  EXPECT_EQ(Requests(), Pass());
  // This count does not come from the predicted pass: with all rows absent there is one request
  // per row plus the variant item, otherwise the variant item alone.
  EXPECT_EQ(Requests().size(), GetParam().Absent ? Oracle::SetupRows + 1 : 1u);
  EXPECT_EQ(Requests().back(), VariantSet);
}

// Values one step or one digit away from 0x88888888 must count as present, which catches a
// comparison of just part of the value.
INSTANTIATE_TEST_SUITE_P(Table, EveryLocatorTest,
                         ::testing::Values(LocatorCase{0, true}, LocatorCase{0x88888888, true},
                                           LocatorCase{1, false}, LocatorCase{0x88888889, false},
                                           LocatorCase{0x08888888, false},
                                           LocatorCase{0x88888880, false},
                                           LocatorCase{0xFFFFFFFF, false}));

class OneAbsentRowTest : public SetupItemsTest, public ::testing::WithParamInterface<UINTN> {};

TEST_P(OneAbsentRowTest, OneLocatorAbsent_HidesExactlyItsItem) {
  const UINTN Index = GetParam();
  // Even rows get zero and odd rows the marker, so row 0 is absent by 0 and row 1 by Absent, and
  // both values are met across the table.
  SetLocator(Index, Index % 2 == 0 ? 0 : Absent);
  Load();
  Fw.InstallSetupItemHide(0);

  EXPECT_EQ(Requests(), Pass());
  // The standard board has no absent locator, so the hidden row's item is the first request and
  // the variant item follows it.
  EXPECT_EQ(Requests().front().Item, Rows[Index].Item);
}

INSTANTIATE_TEST_SUITE_P(Rows, OneAbsentRowTest, ::testing::Range<UINTN>(0, Oracle::SetupRows));

struct VariantCase {
  UINT8 Flag;
  bool Set;
  friend void PrintTo(const VariantCase &C, std::ostream *Out) {
    *Out << "flag 0x" << std::hex << +C.Flag;
  }
};

class VariantFlagTest : public SetupItemsTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantFlagTest, VariantFlag_ChoosesTheLastRequest) {
  SetVariant(GetParam().Flag);
  Load();
  Fw.InstallSetupItemHide(0);

  EXPECT_EQ(Requests(), Pass());
  EXPECT_EQ(Requests().back(), GetParam().Set ? VariantSet : VariantClear);
}

// 0x80 and 0xFF show that the flag is tested for non-zero, not for the value 1 or a set low bit.
INSTANTIATE_TEST_SUITE_P(Table, VariantFlagTest,
                         ::testing::Values(VariantCase{1, true}, VariantCase{0x80, true},
                                           VariantCase{0xFF, true}, VariantCase{0, false}));

TEST_F(SetupItemsTest, Install_OnePassAtTplCallbackReadingEachTokenAtItsWidth) {
  Load();
  // The load itself reads a token, so the pass is measured from here.
  const UINTN ReadsAtLoad = Fw.Pcd.Reads().size();
  Fw.InstallSetupItemHide(0);

  EXPECT_EQ(Fw.Events.RunCount(OnSetupItemProtocol), 1u);
  for (const Fake::HideRequest &R : Fw.SetupItems.Requests) {
    EXPECT_EQ(R.Tpl, TPL_CALLBACK);
  }
  // Pairs of token and width in order, so a right token read at a wrong width fails as well.
  std::vector<std::pair<UINTN, UINT8>> Reads, Expected;
  for (UINTN I = ReadsAtLoad; I < Fw.Pcd.Reads().size(); I++) {
    Reads.push_back({Fw.Pcd.Reads()[I].Token, Fw.Pcd.Reads()[I].Width});
  }
  const Oracle::SetupPass P = Oracle::ExpectedSetupPass(EFI_SUCCESS, Locators, Variant);
  for (UINTN I = 0; I < P.ReadCount; I++) {
    Expected.push_back({P.Reads[I].Token, P.Reads[I].Width});
  }
  EXPECT_EQ(Reads, Expected);
}

TEST_F(SetupItemsTest, SecondInstall_RepeatsEveryRequestOnTheFirstInstalledInstance) {
  SetLocator(0, 0);
  SetLocator(27, Absent);
  Load();
  Fw.InstallSetupItemHide(0);
  Fw.InstallSetupItemHide(1);

  const std::vector<Request> OnePass = Pass();
  // Row 0, row 27 and the variant item make three. Checking it here keeps an empty prediction from
  // passing.
  EXPECT_EQ(OnePass.size(), 3u);
  std::vector<Request> Expected = OnePass;
  Expected.insert(Expected.end(), OnePass.begin(), OnePass.end());
  EXPECT_EQ(Requests(), Expected) << "both passes go to instance 0, located first";
  EXPECT_EQ(Fw.Events.RunCount(OnSetupItemProtocol), 2u);
}

// Nothing is kept between passes: once the first instance is gone, the next
// pass goes to the one that LocateProtocol now answers.
TEST_F(SetupItemsTest, FirstInstanceGone_NextPassGoesToTheOneLocatedNow) {
  Load();
  const EFI_HANDLE First = Fw.InstallSetupItemHide(0);
  ASSERT_EQ(Fw.Protocols.Uninstall(First, &Facts::Guid::SetupItemHide, Fw.SetupItems.Instance(0)),
            EFI_SUCCESS);
  Fw.InstallSetupItemHide(1);

  std::vector<Request> Passes = Pass(0);
  for (const Request &R : Pass(1)) {
    Passes.push_back(R);
  }
  EXPECT_EQ(Requests(), Passes);
}

TEST_F(SetupItemsTest, LookUpWarning_StillRunsThePass) {
  Load();
  // Injected after the load, so it meets the look-up made by the pass. A warning has the error bit
  // clear, so EFI_ERROR is false for it.
  Fw.Failures.Inject(Service::LocateProtocol, EFI_WARN_UNKNOWN_GLYPH, &Facts::Guid::SetupItemHide);
  Fw.InstallSetupItemHide(0);

  EXPECT_EQ(Requests(), Pass(0, EFI_WARN_UNKNOWN_GLYPH));
  EXPECT_FALSE(Requests().empty());
}

TEST_F(SetupItemsTest, LookUpError_SendsNothingAndReadsNoToken) {
  Load();
  const UINTN ReadsAtLoad = Fw.Pcd.Reads().size();
  Fw.Failures.Inject(Service::LocateProtocol, EFI_NOT_FOUND, &Facts::Guid::SetupItemHide);
  Fw.InstallSetupItemHide(0);

  // The notification did run, so the silence below comes from the failed look-up and not from a
  // missing event.
  EXPECT_EQ(Fw.Events.RunCount(OnSetupItemProtocol), 1u);
  EXPECT_EQ(Requests(), Pass(0, EFI_NOT_FOUND));
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Fw.Pcd.Reads().size(), ReadsAtLoad);
}

TEST_F(SetupItemsTest, InstalledBeforeLoad_IsNeverHandled) {
  // RegisterProtocolNotify reports installations made after it, and the driver does not act on
  // earlier ones.
  Fw.InstallSetupItemHide(0);
  Load();

  EXPECT_EQ(Fw.Events.RunCount(OnSetupItemProtocol), 0u);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(SetupItemsTest, UnrelatedInstall_RunsNoPass) {
  Load();
  Fw.InstallCleanupTrigger();
  Fw.InstallSmbiosEdit();

  EXPECT_EQ(Fw.Events.RunCount(OnSetupItemProtocol), 0u);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(SetupItemsTest, EventCreationFails_NoRegistrationAndNoPass) {
  Fw.Failures.Inject(Service::CreateEvent, EFI_OUT_OF_RESOURCES); // the first: setup items
  Load();
  Fw.InstallSetupItemHide(0);

  // With no event there is nothing to register, so the call must not be made at all.
  EXPECT_EQ(Fw.Boot.CallCount(Service::RegisterProtocolNotify, Facts::Guid::SetupItemHide), 0u);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(SetupItemsTest, RegistrationFails_EventStaysOpenAndIsNeverSignalled) {
  Fw.Failures.Inject(Service::RegisterProtocolNotify, EFI_OUT_OF_RESOURCES,
                     &Facts::Guid::SetupItemHide);
  Load();
  Fw.InstallSetupItemHide(0);

  // The unregistered event is kept open rather than closed on the spot; a later withdrawal closes
  // it.
  EXPECT_EQ(Fw.Events.OpenCount(OnSetupItemProtocol), 1u);
  EXPECT_EQ(Fw.Events.RunCount(OnSetupItemProtocol), 0u);
  EXPECT_EQ(Fw.Protocols.RegistrationCount(Facts::Guid::CleanupTrigger), 1u) << "the entry went on";
}

} // namespace

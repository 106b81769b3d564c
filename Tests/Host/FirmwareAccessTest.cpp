// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The configuration-database accessor: looked up once, retried after a miss.
#include "FirmwareTest.h"

#include <BoardFacts.h>
#include <Library/FirmwareAccess.h>

using Fake::Service;

namespace {

class FirmwareAccessTest : public FirmwareTest {
protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    Fw.InstallPcd();
    // No driver load runs here, so the boot services pointer is set by hand, after the base SetUp
    // has reset it.
    DriverBootServices = Fw.Boot.Table();
  }
  UINTN Lookups() const { return Fw.Boot.CallCount(Service::LocateProtocol, Facts::Guid::Pcd); }
};

TEST_F(FirmwareAccessTest, SecondCallAfterSuccess_DoesNotLookUpAgain) {
  EXPECT_EQ(GetPcdInterface(), Fw.Pcd.Protocol());
  EXPECT_EQ(GetPcdInterface(), Fw.Pcd.Protocol());
  EXPECT_EQ(Lookups(), 1u);
}

TEST_F(FirmwareAccessTest, CallAfterFailedLookUp_LooksUpAgainThenCaches) {
  // With no call number given, just the first lookup of this protocol fails.
  Fw.Failures.Inject(Service::LocateProtocol, EFI_NOT_FOUND, &Facts::Guid::Pcd);

  EXPECT_EQ(GetPcdInterface(), nullptr);
  // A miss leaves the cached pointer null, which is what allows the retry.
  EXPECT_EQ(PcdInterface, nullptr);
  EXPECT_EQ(GetPcdInterface(), Fw.Pcd.Protocol());
  EXPECT_EQ(GetPcdInterface(), Fw.Pcd.Protocol());
  // One failed and one successful lookup; the third call used the cache.
  EXPECT_EQ(Lookups(), 2u);
}

} // namespace

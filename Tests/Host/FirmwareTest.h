// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Base fixture for host tests: a fresh fake firmware per test, the driver's
// driver-wide values reset around each test, and fake-firmware faults turned
// into test failures.
#pragma once
#include <FakeFirmware.h>
#include <StandardBoard.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FirmwareTest : public ::testing::Test {
protected:
  FirmwareTest();
  ~FirmwareTest() override;
  void SetUp() override;
  void TearDown() override;

  // Runs the image entry point on the fake, as the dispatcher would.
  EFI_STATUS LoadDriver();
  // Points the driver-wide values at the fake without running the load, for
  // tests that call one routine directly.
  void AttachDriver();

  Fake::FakeFirmware Fw;
};

// Collects faults instead of failing, for tests that prove the fake detects them.
class FaultCapture {
public:
  FaultCapture();
  ~FaultCapture();
  FaultCapture(const FaultCapture &) = delete;
  FaultCapture &operator=(const FaultCapture &) = delete;

  std::vector<std::string> Messages;
};

// Which services the driver called through the table, in order, with the
// protocol or event group each named (null when it named none).
struct ExpectedCall {
  Fake::Service Which;
  const EFI_GUID *Guid;
};
std::vector<ExpectedCall> CallsOf(const Fake::FakeBootServices &Boot);
bool operator==(const ExpectedCall &A, const ExpectedCall &B);
void PrintTo(const ExpectedCall &Call, std::ostream *Out);

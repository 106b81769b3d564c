// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Shared set-up for the onboard LAN query: the standard board, the driver
// attached to it, caller buffers of exactly the size the entry may use (so
// AddressSanitizer catches a write past either), and the oracle's prediction
// of a query against the board as it stands.
#pragma once
#include "FirmwareTest.h"

#include <LanOracle.h>

#include <vector>

class LanTest : public FirmwareTest {
protected:
  static constexpr UINT8 FirstFill = 0xA5;
  static constexpr UINT8 SecondFill = 0x5A;

  void SetUp() override;

  // Calls the entry with fresh buffers: First[10] filled with FirstFill,
  // Second[7] with SecondFill.
  EFI_STATUS Query();
  // Calls the entry once and holds every effect of the call to the oracle's
  // prediction: each configuration access in order, the token reads, the
  // copies, the port writes and both records. Returns the prediction.
  const Oracle::LanQuery &QueryAsOracle();

  // The LAN tokens, set here so that the oracle reads them too.
  VOID SetLocator(UINT32 Value);
  VOID SetBusSet(UINTN Index, UINT64 Value);
  // What the fake board answers, for the oracle.
  Oracle::LanBoard Answers() const;
  // Configuration accesses logged from index From on, in the oracle's terms.
  std::vector<Oracle::ConfigAccess> AccessesSince(UINTN From) const;

  static std::vector<UINT8> Record(const UINT8 (&Bytes)[7]) {
    return {std::begin(Bytes), std::end(Bytes)};
  }
  std::vector<UINT8> FirstRecord() const { return {First.begin() + 3, First.end()}; }

  // Moves both LAN functions of the standard board to Bus (or removes them).
  void PlaceLanDevice(std::optional<UINT8> Bus);

  std::vector<UINT8> First, Second;
  Oracle::LanTokens Tokens{};
  Oracle::LanQuery Expected{};
};

namespace Oracle {
void PrintTo(const ConfigAccess &A, std::ostream *Out);
} // namespace Oracle

// Shared set-up for the onboard LAN query: the standard board, the driver
// attached to it, and caller buffers of exactly the size the entry may use,
// so AddressSanitizer catches a write past either.
#pragma once
#include "FirmwareTest.h"

#include <vector>

class LanTest : public FirmwareTest {
protected:
  static constexpr UINT8 FirstFill = 0xA5;
  static constexpr UINT8 SecondFill = 0x5A;

  void SetUp() override;

  // Calls the entry with fresh buffers: First[10] filled with FirstFill,
  // Second[7] with SecondFill.
  EFI_STATUS Query();
  // The 7-byte record the entry should write for a function.
  static std::vector<UINT8> Record(bool Present, const UINT8 (&Mac)[6]);
  static std::vector<UINT8> AbsentRecord() { return std::vector<UINT8>(7, 0); }
  std::vector<UINT8> FirstRecord() const { return {First.begin() + 3, First.end()}; }

  // Moves both LAN functions of the standard board to Bus (or removes them).
  void PlaceLanDevice(std::optional<UINT8> Bus);
  UINTN ProbeReads(UINT8 Bus) const; // 8-bit reads of register 0 at Bus:00.0

  std::vector<UINT8> First, Second;
};

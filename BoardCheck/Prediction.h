// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// What the driver would do on the board, read back from what its code did in
// the run: the log of token reads and register accesses, the hide requests
// and SMBIOS calls, and the two records entry 4 wrote. The bridge, the buses,
// the functions and every write come from that log; the locator's fields are
// broken down only to explain it and to name what is out of range.
#pragma once
#include "BoardPlatform.h"
#include "DriverRun.h"

#include <optional>
#include <string>
#include <vector>

namespace BoardCheck {

struct StartupPrediction {
  bool TokenRead = false;
  UINT64 ConfigBase = 0;       // token 107
  std::optional<Step> Control; // the first read of the ACPI control register
  std::vector<Step> Writes;    // the ACPI base, then the control register
};

struct UplinkPrediction {
  std::optional<Step> LinkStatus;
  std::optional<Step> Reset; // the port write
};

struct LanFunctionPrediction {
  PciLocation At{};
  UINT32 Id = 0xFFFFFFFF;
  bool Present = false;
  std::optional<UINT16> Command;
  std::optional<UINT16> CommandWritten;
  std::optional<UINT32> Bar0, Bar1;
  std::vector<Step> Copies;
  const UINT8 *Record = nullptr; // what entry 4 wrote for it (BOARD_SERVICES_LAN_RECORD_SIZE bytes)
};

// The locator token's fields, as the reader needs them.
struct LocatorFields {
  UINT32 Value;
  PciLocation Bridge; // bits 0-15
  UINT8 Index;        // bits 16-19
  UINT8 Selector;     // bits 20-23
};

// The bus set the driver read, and what the bridge it then reached says of it.
struct BusSetChoice {
  UINTN Token;
  UINT64 Value;
  UINT8 Byte;     // 3 in the alternate layout, else the locator's index
  UINT8 Bus;      // added to the locator's bus
  bool Alternate; // bit 56 set with index 1
  std::optional<std::pair<UINT8, UINT8>> Swap; // device numbers, when the bridge's differs
};

struct LanPrediction {
  bool Called = false;
  std::optional<LocatorFields> Locator;
  std::optional<BusSetChoice> BusSet;
  std::optional<PciLocation> Bridge;
  bool BridgePresent = false;
  std::optional<UINT8> Subordinate, Secondary;
  std::vector<std::pair<UINT8, UINT8>> Probes; // bus, value read
  std::vector<LanFunctionPrediction> Functions;
  bool GuardsIntact = true;
};

// A warning (almost certainly a mistake) or a note. The code is stable: a
// script keys on it, the README lists every one.
struct Finding {
  const char *Code;
  std::string Message;
  std::optional<PciLocation> Function; // the function it concerns, if one
};

struct Prediction {
  std::string TokenPath;
  std::string SpaceSource;
  UINTN FunctionCount = 0;
  std::optional<UINT64> EcamBase;
  std::string EcamNote;
  UINT64 WindowBase = 0;
  bool DeviceMemoryRead = false;

  StartupPrediction Startup;
  EFI_STATUS EntryStatus = EFI_SUCCESS;
  bool Loaded = false;
  UplinkPrediction Uplink;
  LanPrediction Lan;
  bool SetupPassRan = false;
  std::vector<std::pair<std::string, UINT16>> Hidden; // form, item, in order
  bool CleanupPassRan = false;
  std::vector<std::pair<UINT8, UINT8>> SmbiosReads; // type, instance
  std::vector<MissingToken> Missing;
  std::vector<Finding> Warnings;
  std::vector<Finding> Notes;

  // Whether the driver's work of the phase was followed to its end: not when
  // a token it read is missing, there or in the start-up before it.
  bool Evaluated(Phase Which) const;
  // 2: a token the driver reads is missing (incomplete input); 0: both LAN
  // functions found with a memory BAR and no warning; 1 otherwise.
  int ExitStatus() const;
};

Prediction Predict(const BoardPlatform &Platform, const DriverRun &Run);

std::string FunctionName(const ConfigSpace &Space, PciLocation At);
// Every token the driver may read.
std::vector<UINTN> DriverTokens();
// "96 (32-bit), 131 (8-bit)": each missing token once, in the order read.
std::string MissingTokenNames(const std::vector<MissingToken> &Missing);
const char *PhaseName(Phase Which);

} // namespace BoardCheck

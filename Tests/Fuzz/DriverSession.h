// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// One whole-driver run: the board a scenario describes, the load, and the
// events around it, each checked as it happens.
#pragma once
#include "DriverScenario.h"
#include "LanBench.h"

#include <optional>

namespace Fuzz {

class DriverSession {
public:
  explicit DriverSession(const DriverScenario &Scenario);
  ~DriverSession();
  DriverSession(const DriverSession &) = delete;
  DriverSession &operator=(const DriverSession &) = delete;

  VOID Run();

private:
  VOID Apply(const Op &O);
  VOID Load();
  VOID CheckEntryStatus(size_t Calls);
  VOID CheckPublishedTable(size_t Calls);
  VOID CheckWithdrawn(size_t Calls);

  VOID QueryLan();
  VOID InstallSetupItem(UINTN Instance);
  VOID InstallTrigger();
  VOID ReadyToBoot();
  VOID SetLocator(UINTN Row, UINT64 Value);
  // An op other than the query touches no hardware.
  VOID CheckNoHardware(size_t Accesses, size_t Ports, size_t Copies);

  const DriverScenario &Scenario;
  Fake::FakeFirmware Fw;
  std::optional<LanBench> Lan;
  UINT32 Locators[LocatorRows];
  UINT8 Variant;
  std::optional<UINTN> FirstSetupInstance;
  EFI_STATUS EntryStatus = EFI_SUCCESS;
  bool Unloaded = false; // the entry failed: the image is gone
  bool Stopped = false;  // a withdrawal call failed: what follows is undefined
  size_t RunsAtUnload = 0;
};

} // namespace Fuzz

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The whole-driver input: the LAN inputs plus the other tokens, the ACPI
// registers, the SMBIOS peer's behaviour, boot-service failures and the
// sequence of events around the load.
#pragma once
#include "Scenario.h"

#include <BoardFacts.h>
#include <iterator>

namespace Host {
class HostSmbiosStore;
} // namespace Host
namespace Fake {
class FailureInjector;
} // namespace Fake

namespace Fuzz {

inline constexpr UINTN LocatorRows = std::size(Facts::Setup::Rows);

// The row whose token doubles as the LAN bridge locator.
constexpr UINTN FindLanLocatorRow() {
  UINTN Row = 0;
  while (Row < LocatorRows && Facts::Setup::Rows[Row].Token != Facts::Token::LanBridgeLocator) {
    Row++;
  }
  return Row;
}
inline constexpr UINTN LanLocatorRow = FindLanLocatorRow();
static_assert(LanLocatorRow < LocatorRows, "no setup row reads the LAN bridge locator's token");

// A resource locator: Code & 3 picks 0, the absent marker, a near miss of
// it, or Raw.
struct LocatorPlan {
  UINT8 Code = 2;
  UINT32 Raw = 0;
};
UINT32 LocatorValue(const LocatorPlan &Plan);

enum class PeerRead : UINT8 { Normal, Error, NullBuffer, Warning, Count };

struct SmbiosRecordPlan {
  UINT8 Type = 0; // % 3: type 9, type 40, another type
  UINT16 Handle = 0;
};

struct SmbiosPeerPlan {
  static constexpr UINTN MaxRecords = 6;
  std::vector<SmbiosRecordPlan> Records;
  UINT8 Mode[2] = {}; // PeerRead for type 9, type 40
  UINT64 Status[2] = {};
  UINT8 DeleteFails = 0;
};

// One boot-service failure: the Nth matching call (Times in a row) returns
// the chosen status.
struct InjectionPlan {
  UINT8 Service = 0;
  UINT8 Guid = 0;
  UINT8 Nth = 0;
  UINT8 Times = 0;
  UINT8 Status = 0;
  UINT64 Raw = 0;
};

struct DriverScenario {
  static constexpr UINTN MaxInjections = 4;
  static constexpr UINTN MaxOps = 16;
  LanInputs Lan;
  UINT8 Variant = 1;
  LocatorPlan Locators[LocatorRows]; // the LAN row is Lan.Locator instead
  UINT8 AcpiControl = 0;
  UINT16 AcpiBase = 0;
  SmbiosPeerPlan Smbios;
  std::vector<InjectionPlan> Injections;
  UINT8 PreLoadOps = 0; // how many of Ops run before the load (% 4)
  std::vector<Op> Ops;
};

template <typename Io> void Visit(Io &S, LocatorPlan &L) {
  S(L.Code);
  if ((L.Code & 3) == 3) {
    S(L.Raw);
  }
}

template <typename Io> void Visit(Io &S, DriverScenario &D) {
  Visit(S, D.Lan);
  S(D.Variant);
  for (UINTN Row = 0; Row < LocatorRows; Row++) {
    if (Row != LanLocatorRow) {
      Visit(S, D.Locators[Row]);
    }
  }
  S(D.AcpiControl), S(D.AcpiBase);
  UINT8 Records = static_cast<UINT8>(D.Smbios.Records.size());
  S(Records);
  D.Smbios.Records.resize(std::min<UINTN>(Records, SmbiosPeerPlan::MaxRecords));
  for (SmbiosRecordPlan &R : D.Smbios.Records) {
    S(R.Type), S(R.Handle);
  }
  for (UINTN T = 0; T < 2; T++) {
    S(D.Smbios.Mode[T]), S(D.Smbios.Status[T]);
  }
  S(D.Smbios.DeleteFails);
  UINT8 Injections = static_cast<UINT8>(D.Injections.size());
  S(Injections);
  D.Injections.resize(std::min<UINTN>(Injections, DriverScenario::MaxInjections));
  for (InjectionPlan &I : D.Injections) {
    S(I.Service), S(I.Guid), S(I.Nth), S(I.Times), S(I.Status), S(I.Raw);
  }
  S(D.PreLoadOps);
  VisitOps(S, D.Ops, DriverScenario::MaxOps);
}

// Sets up the SMBIOS store and the failure rules the scenario asks for.
VOID ApplySmbiosPeer(const SmbiosPeerPlan &Plan, Host::HostSmbiosStore &Store);
VOID ApplyInjections(const std::vector<InjectionPlan> &Plans, Fake::FailureInjector &Failures);

} // namespace Fuzz

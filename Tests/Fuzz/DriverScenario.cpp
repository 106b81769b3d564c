// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "DriverScenario.h"

#include <BoardFacts.h>
#include <FakeFirmware.h>

#include <PackageProtocols.h>

namespace Fuzz {
namespace {

// Turns the raw numbers of a plan into locator values, SMBIOS peer behaviour and boot-service
// failure rules. Selectors are reduced by a mask or a remainder before they pick a table entry or
// a case, so any input byte means something and none indexes out of range. Because inputs store
// positions, reordering a table changes what existing inputs do.
constexpr UINT32 AbsentMarker = Facts::Token::AbsentMarker;
// Values one step from "absent": each must count as present.
constexpr UINT32 NearMisses[] = {0x88888889, 0x08888888, 0x88888887, 0x08888889,
                                 0x88880000, 0x00008888, 0xFFFFFFFF, 0x00000001};

// Indexes 0 and 1 line up with Mode and Status in the peer plan, so the order must match.
constexpr UINT8 SmbiosTypes[2] = {Facts::Smbios::SystemSlots, Facts::Smbios::AdditionalInformation};

// Services the driver calls that can fail. CopyMem has no status, and the
// driver never calls AllocatePool or SignalEvent.
constexpr Fake::Service Injectable[] = {Fake::Service::LocateProtocol,
                                        Fake::Service::InstallProtocolInterface,
                                        Fake::Service::UninstallProtocolInterface,
                                        Fake::Service::CreateEvent,
                                        Fake::Service::CreateEventEx,
                                        Fake::Service::RegisterProtocolNotify,
                                        Fake::Service::CloseEvent,
                                        Fake::Service::FreePool};

// The seeds name entry 0, the null pointer, AnyGuid; their index enum follows this order.
const EFI_GUID *const Guids[] = {nullptr,
                                 &Facts::Guid::BoardServices,
                                 &Facts::Guid::SetupItemHide,
                                 &Facts::Guid::SmbiosEdit,
                                 &Facts::Guid::CleanupTrigger,
                                 &Facts::Guid::Pcd,
                                 &Facts::Guid::RegisterAccess,
                                 &Facts::Guid::ReadyToBoot};

constexpr EFI_STATUS ErrorOf(UINT64 Raw) { return EFI_ERROR_BIT | Raw; }
// Clearing the error bit can leave 0, which is EFI_SUCCESS and no warning, so 0 is replaced.
constexpr EFI_STATUS WarningOf(UINT64 Raw) {
  const UINT64 Warning = Raw & ~EFI_ERROR_BIT;
  return Warning != 0 ? Warning : EFI_WARN_UNKNOWN_GLYPH;
}

// Remainders 0 to 4 give fixed statuses, 5 and 6 build one from Raw: Status 12 leaves 5, so Raw 7
// becomes an error with code 7.
EFI_STATUS InjectedStatus(const InjectionPlan &Plan) {
  switch (Plan.Status % 7) {
  case 0:
    return EFI_NOT_FOUND;
  case 1:
    return EFI_OUT_OF_RESOURCES;
  case 2:
    return EFI_INVALID_PARAMETER;
  case 3:
    return EFI_UNSUPPORTED;
  case 4:
    return EFI_WARN_UNKNOWN_GLYPH;
  case 5:
    return ErrorOf(Plan.Raw);
  default:
    return WarningOf(Plan.Raw);
  }
}

} // namespace

UINT32 LocatorValue(const LocatorPlan &Plan) {
  switch (Plan.Code & 3) {
  case 0:
    return 0;
  case 1:
    return AbsentMarker;
  case 2:
    // Bits 0-1 chose this case, so the index comes from the bits above: Code 14 gives 14 >> 2 = 3,
    // the value 0x08888889.
    return NearMisses[(Plan.Code >> 2) % std::size(NearMisses)];
  default:
    return Plan.Raw;
  }
}

VOID ApplySmbiosPeer(const SmbiosPeerPlan &Plan, Host::HostSmbiosStore &Store) {
  for (const SmbiosRecordPlan &Record : Plan.Records) {
    // Type 17 is outside both entries of SmbiosTypes, so no read mode set below is aimed at it.
    const UINT8 Type = Record.Type % 3 == 2 ? 17 : SmbiosTypes[Record.Type % 3];
    Store.Add(Type, Record.Handle);
  }
  for (UINTN T = 0; T < 2; T++) {
    switch (static_cast<PeerRead>(Plan.Mode[T] % static_cast<UINT8>(PeerRead::Count))) {
    case PeerRead::Error:
      Store.FailReads(SmbiosTypes[T], ErrorOf(Plan.Status[T]));
      break;
    case PeerRead::NullBuffer:
      Store.NullBufferReads(SmbiosTypes[T]);
      break;
    case PeerRead::Warning:
      Store.WarnReads(SmbiosTypes[T], WarningOf(Plan.Status[T]));
      break;
    default:
      break;
    }
  }
  if (Plan.DeleteFails & 1) {
    Store.FailDeletes(EFI_DEVICE_ERROR);
  }
}

VOID ApplyInjections(const std::vector<InjectionPlan> &Plans, Fake::FailureInjector &Failures) {
  for (const InjectionPlan &Plan : Plans) {
    // Remainders 0, 1 and 2 mean one, two and three calls; 3 means every matching call from the
    // Nth on.
    const UINTN Times = Plan.Times % 4 == 3 ? Fake::Forever : 1 + Plan.Times % 4;
    Failures.Inject(Injectable[Plan.Service % std::size(Injectable)], InjectedStatus(Plan),
                    Guids[Plan.Guid % std::size(Guids)], 1 + Plan.Nth % 8, Times);
  }
}

} // namespace Fuzz

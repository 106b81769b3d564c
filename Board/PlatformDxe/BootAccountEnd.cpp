// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Where the account of the boot ends: the driver's published protocol, each
// ready-to-boot signal from the boot manager, and the shell's start, by which
// time everything the driver does has happened.
#include <BoardFacts.h>
#include <PackageProtocols.h>

#include "Kit/BoardSetupItemRecorder.h"
#include "Kit/LpcAcpi.h"
#include "Kit/Uefi/EventGroups.h"
#include "PlatformDxe.h"
#include "ProtocolNotify.h"
#include "SerialLog.h"

namespace {

VOID *ServicesRegistration;
VOID *ShellRegistration;
UINTN ReadyToBootSignals;

VOID EFIAPI OnBoardServices(EFI_EVENT Event, VOID *Context) {
  (void)Context;
  (void)PlatformBootServices->CloseEvent(Event);
  const LpcAcpiState Acpi = ReadLpcAcpi(PlatformEcamBase);
  Log("dispatch: BoardServicesDxe published the board services protocol");
  Log("acpi: after its start: base 0x%04x, decode %s", Acpi.Base, Acpi.Decoded() ? "on" : "off");
  ShowDriverAcpiFunction("after");
}

VOID EFIAPI OnReadyToBoot(EFI_EVENT Event, VOID *Context) {
  (void)Event;
  (void)Context;
  ReadyToBootSignals++;
  Log("boot: ready-to-boot signalled (%lu)", ReadyToBootSignals);
}

VOID EFIAPI OnShell(EFI_EVENT Event, VOID *Context) {
  (void)Context;
  (void)PlatformBootServices->CloseEvent(Event);
  Log("boot: the shell started; the board's account of the boot:");
  Log("events: BoardServicesDxe created %lu ready-to-boot event(s), closed %lu time(s) in %lu "
      "ready-to-boot signal(s)",
      DriverReadyToBootEvents(), DriverReadyToBootCloses(), ReadyToBootSignals);
  Log("setup: %lu hide request(s) in all", SetupItemRequestCount());
  ReportSmbiosLeft();
  ReportTokenReads();
}

} // namespace

EFI_STATUS ArmBootReport() {
  EFI_EVENT ReadyToBoot;
  EFI_STATUS Status =
      PlatformBootServices->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnReadyToBoot, nullptr,
                                          &Facts::Guid::ReadyToBoot, &ReadyToBoot);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  Status = NotifyOnInstall(Facts::Guid::BoardServices, OnBoardServices, &ServicesRegistration);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  return NotifyOnInstall(ShellProtocolGuid, OnShell, &ShellRegistration);
}

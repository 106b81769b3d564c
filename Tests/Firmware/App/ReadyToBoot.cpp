// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "ReadyToBoot.h"

#include "Firmware.h"

#include <BoardFacts.h>

namespace {

UINTN ProbeRuns;

VOID EFIAPI Probe(EFI_EVENT, VOID *) { ProbeRuns++; }

} // namespace

bool SignalReadyToBoot() {
  EFI_EVENT Event = nullptr;
  if (EFI_ERROR(TestBootServices->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Probe, nullptr,
                                                &Facts::Guid::ReadyToBoot, &Event))) {
    return false;
  }
  const UINTN Before = ProbeRuns;
  (void)TestBootServices->SignalEvent(Event);
  (void)TestBootServices->CloseEvent(Event);
  return ProbeRuns == Before + 1;
}

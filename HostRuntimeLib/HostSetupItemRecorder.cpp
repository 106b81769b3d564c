// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "HostSetupItemRecorder.h"

#include "FaultHook.h"
#include "Runtime.h"

namespace Host {
namespace {

template <UINTN Index> VOID EFIAPI HideItem(const CHAR8 *Form, UINT16 Item) {
  Runtime::Current().SetupItems.Record(Index, Form, Item);
}

} // namespace

HostSetupItemRecorder::HostSetupItemRecorder() : Instances{{HideItem<0>}, {HideItem<1>}} {}

VOID HostSetupItemRecorder::Record(UINTN Instance, const CHAR8 *Form, UINT16 Item) {
  if (Form == nullptr) {
    Fault("HideItem(%u) on instance %llu with a null form name", Item, Instance);
    return;
  }
  Requests.push_back({Instance, Form, Item, Runtime::Current().Events.CurrentTpl()});
}

} // namespace Host

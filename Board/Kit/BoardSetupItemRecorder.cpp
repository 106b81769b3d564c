// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "BoardSetupItemRecorder.h"

#include <BoardFacts.h>

namespace {

constexpr UINTN LogCapacity = 128;
SetupItemRequest Log[LogCapacity];
UINTN Count;

EFI_BOOT_SERVICES *Bs;
EFI_HANDLE Handles[SetupItemInstances];
SetupItemObserver Observer;

void Record(UINT8 Instance, const CHAR8 *Form, UINT16 ItemId) {
  SetupItemRequest R;
  R.Instance = Instance;
  R.ItemId = ItemId;
  UINTN I = 0;
  // Copies at most 31 characters, leaving the last byte for the terminator; a null form is logged
  // as an empty string.
  for (; Form != nullptr && Form[I] != 0 && I + 1 < SetupItemFormLength; I++) {
    R.Form[I] = Form[I];
  }
  R.Form[I] = 0;
  if (Count < LogCapacity) {
    Log[Count] = R;
  }
  // Counts even when the log is full: after 130 requests the count is 130, but only the first 128
  // can be read back.
  Count++;
  if (Observer != nullptr) {
    Observer(R);
  }
}

template <UINT8 Instance> VOID EFIAPI HideItem(const CHAR8 *FormName, UINT16 ItemId) {
  Record(Instance, FormName, ItemId);
}

BOARD_SETUP_ITEM_HIDE_PROTOCOL Protocols[SetupItemInstances] = {{HideItem<0>}, {HideItem<1>}};

} // namespace

void BoardSetupItemRecorderInit(EFI_BOOT_SERVICES *BootServices) { Bs = BootServices; }

EFI_STATUS BoardSetupItemRecorderInstall(UINTN Instance) {
  // A non-null handle marks the instance as installed, so a second install is refused.
  if (Instance >= SetupItemInstances || Handles[Instance] != nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  return Bs->InstallProtocolInterface(&Handles[Instance], &Facts::Guid::SetupItemHide,
                                      EFI_NATIVE_INTERFACE, &Protocols[Instance]);
}

EFI_STATUS BoardSetupItemRecorderUninstall(UINTN Instance) {
  if (Instance >= SetupItemInstances || Handles[Instance] == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const EFI_STATUS Status = Bs->UninstallProtocolInterface(
      Handles[Instance], &Facts::Guid::SetupItemHide, &Protocols[Instance]);
  if (!EFI_ERROR(Status)) {
    Handles[Instance] = nullptr; // the handle goes away with its last protocol
  }
  return Status;
}

UINTN SetupItemRequestCount() { return Count; }

const SetupItemRequest *SetupItemRequestAt(UINTN Index) {
  return Index < Count && Index < LogCapacity ? &Log[Index] : nullptr;
}

void BoardSetupItemRecorderClear() { Count = 0; }

void BoardSetupItemRecorderObserve(SetupItemObserver NewObserver) { Observer = NewObserver; }

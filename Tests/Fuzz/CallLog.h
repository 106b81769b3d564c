// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Queries on the fake boot services' call log, from a given index on.
#pragma once
#include <FakeFirmware.h>

#include <vector>

namespace Fuzz {

// Calls of Which (naming Guid, when given) logged from index From on.
inline std::vector<const Fake::ServiceCall *> CallsSince(const Fake::FakeBootServices &Boot,
                                                         size_t From, Fake::Service Which,
                                                         const EFI_GUID *Guid = nullptr) {
  std::vector<const Fake::ServiceCall *> Found;
  for (size_t I = From; I < Boot.Calls.size(); I++) {
    const Fake::ServiceCall &C = Boot.Calls[I];
    if (C.Which == Which && (Guid == nullptr || (C.HasGuid && GuidEqual(C.Guid, *Guid)))) {
      Found.push_back(&C);
    }
  }
  return Found;
}

// True when some call of Which from From on named Pointer and failed.
inline bool FailedOn(const Fake::FakeBootServices &Boot, size_t From, Fake::Service Which,
                     const VOID *Pointer) {
  for (const Fake::ServiceCall *C : CallsSince(Boot, From, Which)) {
    if (C->Pointer == Pointer && EFI_ERROR(C->Status)) {
      return true;
    }
  }
  return false;
}

// Notification runs of Notify logged from index From on.
inline size_t RunsSince(const Fake::EventModel &Events, size_t From, EFI_EVENT_NOTIFY Notify) {
  size_t Count = 0;
  for (size_t I = From; I < Events.Runs().size(); I++) {
    Count += Events.Runs()[I].Notify == Notify ? 1 : 0;
  }
  return Count;
}

} // namespace Fuzz

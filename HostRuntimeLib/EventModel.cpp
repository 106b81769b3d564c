// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "EventModel.h"

#include "FaultHook.h"

#include <algorithm>

namespace Host {

EFI_STATUS EventModel::Create(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify,
                              VOID *Context, const EFI_GUID *Group, EFI_EVENT *Event) {
  if (Event == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (Type != EVT_NOTIFY_SIGNAL) {
    Fault("CreateEvent type 0x%x: only notify-signal events are modelled", Type);
    return EFI_INVALID_PARAMETER;
  }
  if (Notify == nullptr || (NotifyTpl != TPL_CALLBACK && NotifyTpl != TPL_NOTIFY)) {
    return EFI_INVALID_PARAMETER;
  }
  auto Record = std::make_unique<EventRecord>(
      EventRecord{Type, NotifyTpl, Notify, Context, Group != nullptr, Group ? *Group : EFI_GUID{}});
  *Event = Record.get();
  All.push_back(std::move(Record));
  return EFI_SUCCESS;
}

EventRecord *EventModel::Find(EFI_EVENT Event) const {
  for (const auto &Record : All) {
    if (Record.get() == Event) {
      return Record.get();
    }
  }
  return nullptr;
}

EventRecord *EventModel::Validate(EFI_EVENT Event, const char *Service) const {
  EventRecord *Record = Find(Event);
  if (Record == nullptr) {
    Fault("%s(%p): not an event handle", Service, Event);
  } else if (Record->Closed) {
    Fault("%s(%p): event already closed", Service, Event);
    return nullptr;
  }
  return Record;
}

EFI_STATUS EventModel::Signal(EFI_EVENT Event) {
  EventRecord *Record = Validate(Event, "SignalEvent");
  if (Record == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (Record->InGroup) {
    (void)SignalGroup(Record->Group);
  } else {
    MarkPending(Record);
    Dispatch();
  }
  return EFI_SUCCESS;
}

UINTN EventModel::SignalGroup(const EFI_GUID &Group) {
  UINTN Count = 0;
  for (const auto &Record : All) {
    if (!Record->Closed && Record->InGroup && GuidEqual(Record->Group, Group)) {
      MarkPending(Record.get());
      Count++;
    }
  }
  Dispatch();
  return Count;
}

EFI_STATUS EventModel::Close(EFI_EVENT Event) {
  EventRecord *Record = Validate(Event, "CloseEvent");
  if (Record == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Record->Closed = true;
  Record->Pending = false;
  Record->InGroup = false;
  Queue.erase(std::remove(Queue.begin(), Queue.end(), Record), Queue.end());
  if (OnClose) {
    OnClose(Record);
  }
  return EFI_SUCCESS;
}

EFI_TPL EventModel::RaiseTpl(EFI_TPL NewTpl) {
  const EFI_TPL Old = Tpl;
  if (NewTpl < Tpl) {
    Fault("RaiseTPL to %llu below the current %llu", NewTpl, Tpl);
    return Old;
  }
  Tpl = NewTpl;
  return Old;
}

VOID EventModel::RestoreTpl(EFI_TPL OldTpl) {
  if (OldTpl > Tpl) {
    Fault("RestoreTPL to %llu above the current %llu", OldTpl, Tpl);
    return;
  }
  Tpl = OldTpl;
  Dispatch();
}

VOID EventModel::MarkPending(EventRecord *Record) {
  if (!Record->Pending) {
    Record->Pending = true;
    Queue.push_back(Record);
  }
}

// Runs every pending notification above the current TPL, highest TPL first,
// each at its own TPL; a notification may signal further events.
VOID EventModel::Dispatch() {
  for (;;) {
    auto Next = Queue.end();
    for (auto It = Queue.begin(); It != Queue.end(); ++It) {
      if ((*It)->NotifyTpl > Tpl &&
          (Next == Queue.end() || (*It)->NotifyTpl > (*Next)->NotifyTpl)) {
        Next = It;
      }
    }
    if (Next == Queue.end()) {
      return;
    }
    EventRecord *Record = *Next;
    Queue.erase(Next);
    Record->Pending = false;
    if (Record->Closed) {
      Fault("closed event %p was about to be signalled into its notify function", Record);
      continue;
    }
    const EFI_TPL Saved = Tpl;
    Tpl = Record->NotifyTpl;
    Record->NotifyCount++;
    RunLog.push_back({Record, Record->Notify, Tpl});
    Record->Notify(Record, Record->Context);
    Tpl = Saved;
  }
}

UINTN EventModel::OpenCount() const {
  return std::count_if(All.begin(), All.end(), [](const auto &R) { return !R->Closed; });
}

UINTN EventModel::OpenCount(EFI_EVENT_NOTIFY Notify) const {
  return std::count_if(All.begin(), All.end(),
                       [Notify](const auto &R) { return !R->Closed && R->Notify == Notify; });
}

EventRecord *EventModel::LastCreated(EFI_EVENT_NOTIFY Notify) const {
  for (auto It = All.rbegin(); It != All.rend(); ++It) {
    if ((*It)->Notify == Notify) {
      return It->get();
    }
  }
  return nullptr;
}

UINTN EventModel::RunCount(EFI_EVENT_NOTIFY Notify) const {
  return std::count_if(RunLog.begin(), RunLog.end(),
                       [Notify](const NotifyRun &Run) { return Run.Notify == Notify; });
}

} // namespace Host

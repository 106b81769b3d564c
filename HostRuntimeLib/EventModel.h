// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Signal events, event groups and the task priority level at which their
// notification functions run.
#pragma once
#include <Uefi/UefiTables.h>

#include <functional>
#include <memory>
#include <vector>

namespace Host {

struct EventRecord {
  UINT32 Type;
  EFI_TPL NotifyTpl;
  EFI_EVENT_NOTIFY Notify;
  VOID *Context;
  bool InGroup;
  EFI_GUID Group;
  bool Closed = false;
  bool Pending = false;
  UINTN NotifyCount = 0;
};

// One notification function run: which event, and the TPL it ran at.
struct NotifyRun {
  const EventRecord *Event;
  EFI_EVENT_NOTIFY Notify;
  EFI_TPL Tpl;
};

class EventModel {
public:
  EFI_STATUS Create(UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify, VOID *Context,
                    const EFI_GUID *Group, EFI_EVENT *Event);
  // Signalling a group member signals the whole group, as firmware does.
  EFI_STATUS Signal(EFI_EVENT Event);
  EFI_STATUS Close(EFI_EVENT Event);
  // What the boot manager does for a group such as ready-to-boot; returns
  // how many open events were signalled.
  UINTN SignalGroup(const EFI_GUID &Group);

  // Null for a handle the model never created (no fault: callers decide).
  EventRecord *Find(EFI_EVENT Event) const;
  EventRecord *Validate(EFI_EVENT Event, const char *Service) const; // faults when unusable

  EFI_TPL CurrentTpl() const { return Tpl; }
  // Raising defers notifications at or below the new level; restoring runs them.
  EFI_TPL RaiseTpl(EFI_TPL NewTpl);
  VOID RestoreTpl(EFI_TPL OldTpl);

  const std::vector<std::unique_ptr<EventRecord>> &Events() const { return All; }
  UINTN OpenCount() const;
  UINTN OpenCount(EFI_EVENT_NOTIFY Notify) const;
  EventRecord *LastCreated(EFI_EVENT_NOTIFY Notify) const;
  const std::vector<NotifyRun> &Runs() const { return RunLog; }
  UINTN RunCount(EFI_EVENT_NOTIFY Notify) const;

  // Called for every event being closed, so protocol-notify registrations go too.
  std::function<void(EventRecord *)> OnClose;

private:
  VOID MarkPending(EventRecord *Record);
  VOID Dispatch();

  std::vector<std::unique_ptr<EventRecord>> All; // never shrinks: stale handles stay checkable
  std::vector<EventRecord *> Queue;              // pending, in signal order
  std::vector<NotifyRun> RunLog;
  EFI_TPL Tpl = TPL_APPLICATION;
};

} // namespace Host

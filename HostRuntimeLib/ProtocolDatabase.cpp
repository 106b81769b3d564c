// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "ProtocolDatabase.h"

#include "FaultHook.h"

#include <algorithm>

namespace Host {

ProtocolDatabase::ProtocolDatabase(EventModel &Events) : Events(Events) {
  // A closed event leaves every registration it had.
  Events.OnClose = [this](EventRecord *Closed) {
    std::erase_if(Registrations, [Closed](const auto &R) { return R->Event == Closed; });
  };
}

HandleRecord *ProtocolDatabase::FindHandle(EFI_HANDLE Handle) const {
  for (const auto &Record : Handles) {
    if (Record.get() == Handle && Record->Alive) {
      return Record.get();
    }
  }
  return nullptr;
}

InstalledInterface *ProtocolDatabase::FindOn(HandleRecord *Record, const EFI_GUID &Guid) const {
  for (InstalledInterface &Entry : Record->Interfaces) {
    if (GuidEqual(Entry.Guid, Guid)) {
      return &Entry;
    }
  }
  return nullptr;
}

EFI_STATUS ProtocolDatabase::Install(EFI_HANDLE *Handle, const EFI_GUID *Guid,
                                     EFI_INTERFACE_TYPE Type, VOID *Interface) {
  if (Handle == nullptr || Guid == nullptr || Type != EFI_NATIVE_INTERFACE) {
    return EFI_INVALID_PARAMETER;
  }
  HandleRecord *Record;
  if (*Handle == nullptr) {
    Handles.push_back(std::make_unique<HandleRecord>());
    Record = Handles.back().get();
  } else if ((Record = FindHandle(*Handle)) == nullptr || FindOn(Record, *Guid) != nullptr) {
    return EFI_INVALID_PARAMETER; // no such handle, or a second instance of a protocol on it
  }
  Record->Interfaces.push_back({*Guid, Interface, NextOrder, NextOrder});
  NextOrder++;
  *Handle = Record;
  NotifyInstalled(*Guid);
  return EFI_SUCCESS;
}

EFI_STATUS ProtocolDatabase::Uninstall(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *Interface) {
  HandleRecord *Record = FindHandle(Handle);
  if (Record == nullptr || Guid == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  InstalledInterface *Entry = FindOn(Record, *Guid);
  if (Entry == nullptr || Entry->Interface != Interface) {
    return EFI_NOT_FOUND;
  }
  Record->Interfaces.erase(Record->Interfaces.begin() + (Entry - Record->Interfaces.data()));
  Record->Alive = !Record->Interfaces.empty();
  return EFI_SUCCESS;
}

EFI_STATUS ProtocolDatabase::Reinstall(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *OldInterface,
                                       VOID *NewInterface) {
  HandleRecord *Record = FindHandle(Handle);
  if (Record == nullptr || Guid == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  InstalledInterface *Entry = FindOn(Record, *Guid);
  if (Entry == nullptr || Entry->Interface != OldInterface) {
    return EFI_NOT_FOUND;
  }
  Entry->Interface = NewInterface;
  Entry->NotifyOrder = NextOrder++;
  NotifyInstalled(*Guid);
  return EFI_SUCCESS;
}

// Like firmware, the notifications run once the service is done: it works at
// TPL_NOTIFY and the signalled TPL_CALLBACK events run when it drops back.
VOID ProtocolDatabase::NotifyInstalled(const EFI_GUID &Guid) {
  const EFI_TPL Old = Events.RaiseTpl(std::max(Events.CurrentTpl(), TPL_NOTIFY));
  std::vector<EventRecord *> Targets;
  for (const auto &R : Registrations) {
    if (GuidEqual(R->Guid, Guid)) {
      Targets.push_back(R->Event);
    }
  }
  for (EventRecord *Event : Targets) {
    (void)Events.Signal(Event);
  }
  Events.RestoreTpl(Old);
}

EFI_STATUS ProtocolDatabase::RegisterNotify(const EFI_GUID *Guid, EFI_EVENT Event, VOID **Key) {
  if (Guid == nullptr || Key == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  EventRecord *Record = Events.Validate(Event, "RegisterProtocolNotify");
  if (Record == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  // The key only yields instances installed from now on.
  Registrations.push_back(
      std::make_unique<Registration>(Registration{*Guid, Record, NextOrder - 1}));
  *Key = Registrations.back().get();
  return EFI_SUCCESS;
}

EFI_STATUS ProtocolDatabase::LocateHandle(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID *Guid,
                                          UINTN *Size, EFI_HANDLE *Buffer) {
  if (Type != ByProtocol) {
    Fault("LocateHandle: only ByProtocol is modelled");
    return EFI_INVALID_PARAMETER;
  }
  if (Guid == nullptr || Size == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  std::vector<EFI_HANDLE> Found;
  for (const auto &Record : Handles) {
    if (Record->Alive && FindOn(Record.get(), *Guid) != nullptr) {
      Found.push_back(Record.get());
    }
  }
  if (Found.empty()) {
    return EFI_NOT_FOUND;
  }
  const UINTN Needed = Found.size() * sizeof(EFI_HANDLE);
  const bool Fits = *Size >= Needed && Buffer != nullptr;
  *Size = Needed;
  if (!Fits) {
    return EFI_BUFFER_TOO_SMALL;
  }
  std::copy(Found.begin(), Found.end(), Buffer);
  return EFI_SUCCESS;
}

EFI_STATUS ProtocolDatabase::HandleProtocol(EFI_HANDLE Handle, const EFI_GUID *Guid,
                                            VOID **Interface) {
  HandleRecord *Record = FindHandle(Handle);
  if (Record == nullptr || Guid == nullptr || Interface == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const InstalledInterface *Entry = FindOn(Record, *Guid);
  if (Entry == nullptr) {
    return EFI_UNSUPPORTED;
  }
  *Interface = Entry->Interface;
  return EFI_SUCCESS;
}

EFI_STATUS ProtocolDatabase::Locate(const EFI_GUID *Guid, VOID *Key, VOID **Interface) {
  if (Guid == nullptr || Interface == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Interface = nullptr;
  Registration *Reg = nullptr;
  if (Key != nullptr) {
    auto It = std::find_if(Registrations.begin(), Registrations.end(),
                           [Key](const auto &R) { return R.get() == Key; });
    if (It == Registrations.end()) {
      Fault("LocateProtocol with a registration key that is not registered");
      return EFI_INVALID_PARAMETER;
    }
    Reg = It->get();
  }
  const InstalledInterface *Best = FindNext(*Guid, Reg);
  if (Best == nullptr) {
    return EFI_NOT_FOUND;
  }
  if (Reg != nullptr) {
    Reg->Cursor = Best->NotifyOrder;
  }
  *Interface = Best->Interface;
  return EFI_SUCCESS;
}

// Without a key: the first instance installed. With one: the next instance
// installed (or reinstalled) after the last one the key handed out.
const InstalledInterface *ProtocolDatabase::FindNext(const EFI_GUID &Guid,
                                                     const Registration *Key) const {
  const InstalledInterface *Best = nullptr;
  for (const auto &Handle : Handles) {
    for (const InstalledInterface &Entry : Handle->Interfaces) {
      if (!GuidEqual(Entry.Guid, Guid)) {
        continue;
      }
      if (Key == nullptr ? (Best == nullptr || Entry.InstallOrder < Best->InstallOrder)
                         : (Entry.NotifyOrder > Key->Cursor &&
                            (Best == nullptr || Entry.NotifyOrder < Best->NotifyOrder))) {
        Best = &Entry;
      }
    }
  }
  return Best;
}

EFI_HANDLE ProtocolDatabase::InstallNew(const EFI_GUID &Guid, VOID *Interface) {
  EFI_HANDLE Handle = nullptr;
  if (Install(&Handle, &Guid, EFI_NATIVE_INTERFACE, Interface) != EFI_SUCCESS) {
    Fault("a protocol could not be installed for the platform");
  }
  return Handle;
}

UINTN ProtocolDatabase::InstanceCount(const EFI_GUID &Guid) const {
  UINTN Count = 0;
  for (const auto &Handle : Handles) {
    for (const InstalledInterface &Entry : Handle->Interfaces) {
      Count += GuidEqual(Entry.Guid, Guid) ? 1 : 0;
    }
  }
  return Count;
}

VOID *ProtocolDatabase::FirstInstance(const EFI_GUID &Guid) const {
  const InstalledInterface *First = FindNext(Guid, nullptr);
  return First != nullptr ? First->Interface : nullptr;
}

UINTN ProtocolDatabase::RegistrationCount(const EFI_GUID &Guid) const {
  return std::count_if(Registrations.begin(), Registrations.end(),
                       [&Guid](const auto &R) { return GuidEqual(R->Guid, Guid); });
}

} // namespace Host

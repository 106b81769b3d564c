// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Handles carrying protocol interfaces, and the protocol-notify registrations
// that installing an interface signals.
#pragma once
#include "EventModel.h"

#include <Uefi/UefiTables.h>

#include <memory>
#include <vector>

namespace Host {

struct InstalledInterface {
  EFI_GUID Guid;
  VOID *Interface;
  UINTN InstallOrder; // first installed answers a look-up without a key
  UINTN NotifyOrder;  // bumped by a reinstall, which notifies again
};

struct HandleRecord {
  std::vector<InstalledInterface> Interfaces;
  bool Alive = true; // a handle dies with its last interface
};

struct Registration {
  EFI_GUID Guid;
  EventRecord *Event;
  UINTN Cursor = 0; // NotifyOrder of the last instance handed out through this key
};

class ProtocolDatabase {
public:
  explicit ProtocolDatabase(EventModel &Events);

  EFI_STATUS Install(EFI_HANDLE *Handle, const EFI_GUID *Guid, EFI_INTERFACE_TYPE Type,
                     VOID *Interface);
  EFI_STATUS Uninstall(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *Interface);
  EFI_STATUS Reinstall(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID *OldInterface,
                       VOID *NewInterface);
  EFI_STATUS RegisterNotify(const EFI_GUID *Guid, EFI_EVENT Event, VOID **Key);
  EFI_STATUS Locate(const EFI_GUID *Guid, VOID *Key, VOID **Interface);
  // By protocol only: the handles carrying Guid, oldest first.
  EFI_STATUS LocateHandle(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID *Guid, UINTN *Size,
                          EFI_HANDLE *Buffer);
  EFI_STATUS HandleProtocol(EFI_HANDLE Handle, const EFI_GUID *Guid, VOID **Interface);

  // For the platform: install on a new handle and return it (faults on failure).
  EFI_HANDLE InstallNew(const EFI_GUID &Guid, VOID *Interface);
  UINTN InstanceCount(const EFI_GUID &Guid) const;
  VOID *FirstInstance(const EFI_GUID &Guid) const;
  UINTN RegistrationCount(const EFI_GUID &Guid) const;

private:
  HandleRecord *FindHandle(EFI_HANDLE Handle) const;
  InstalledInterface *FindOn(HandleRecord *Record, const EFI_GUID &Guid) const;
  const InstalledInterface *FindNext(const EFI_GUID &Guid, const Registration *Key) const;
  VOID NotifyInstalled(const EFI_GUID &Guid);

  EventModel &Events;
  std::vector<std::unique_ptr<HandleRecord>> Handles;
  std::vector<std::unique_ptr<Registration>> Registrations;
  UINTN NextOrder = 1;
};

} // namespace Host

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board's SMBIOS: its slot and riser structures in the firmware's SMBIOS
// table (the one the operating system reads), and a line for every call the
// board services driver makes on the editing protocol that the shipped
// BoardSmbiosEditDxe provides over that table.
#include "Kit/FirmwareSmbiosTable.h"
#include "Kit/SmbiosEditTap.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

#include <BoardFacts.h>
#include <IndustryStandard/Smbios.h>

namespace {

// Formatted area (type, length, handle, fields), strings, double zero.
constexpr UINT8 Slot1Record[] = {9, 0x0D, 0x09, 0x00, 1,   0xA5, 0x0D, 4,   4, 1,
                                 0, 0x0C, 0x01, 'S',  'L', 'O',  'T',  '1', 0, 0};
constexpr UINT8 Slot2Record[] = {9, 0x0D, 0x0A, 0x00, 1,   0xA5, 0x0B, 3,   3, 2,
                                 0, 0x0C, 0x01, 'S',  'L', 'O',  'T',  '2', 0, 0};
// One entry: length 6, about handle 0x0009 offset 5, string 1, value 1.
constexpr UINT8 AdditionalRecord[] = {40, 0x0B, 0x28, 0x00, 1,   6,   0x09, 0x00, 5,
                                      1,  1,    'r',  'i',  's', 'e', 'r',  0,    0};
constexpr const UINT8 *Records[] = {Slot1Record, Slot2Record, AdditionalRecord};

// Each record is the facts' structure: its type, handle and string.
constexpr bool IsFact(const UINT8 *Record, UINTN Index) {
  const char *Text = Facts::Board::SmbiosStrings[Index];
  UINTN At = Record[1];
  for (; *Text != 0; Text++, At++) {
    if (Record[At] != static_cast<UINT8>(*Text)) {
      return false;
    }
  }
  return Record[0] == Facts::Board::SmbiosTypes[Index] &&
         (Record[2] | Record[3] << 8) == Facts::Board::SmbiosHandles[Index] && Record[At] == 0;
}
static_assert(sizeof(Records) / sizeof(Records[0]) ==
              sizeof(Facts::Board::SmbiosHandles) / sizeof(Facts::Board::SmbiosHandles[0]));
static_assert(IsFact(Slot1Record, 0) && IsFact(Slot2Record, 1) && IsFact(AdditionalRecord, 2),
              "Board/PlatformDxe/BoardSmbios.cpp and Facts/BoardFacts.json (Board.SmbiosHandles, "
              "SmbiosTypes, SmbiosStrings) differ");

// " 0009 000a ...": five characters a handle.
constexpr UINTN ListCapacity = 24;
using HandleText = char[ListCapacity * 5 + 1];

void OnSmbiosCall(const SmbiosEditCall &Call) {
  if (Call.Delete) {
    Log("smbios: delete handle 0x%04x: %s", Call.Handle,
        EFI_ERROR(Call.Status) ? "no such record" : "removed");
  } else if (EFI_ERROR(Call.Status)) {
    Log("smbios: read type %u instance %u: none", Call.Type, Call.Instance);
  } else {
    Log("smbios: read type %u instance %u: handle 0x%04x", Call.Type, Call.Instance, Call.Handle);
  }
}

void Append(HandleText &Text, UINTN &N, UINT16 Handle) {
  const char Hex[] = "0123456789abcdef";
  if (N + 5 < sizeof(Text)) {
    Text[N++] = ' ';
    for (int Shift = 12; Shift >= 0; Shift -= 4) {
      Text[N++] = Hex[(Handle >> Shift) & 15];
    }
  }
  Text[N] = 0;
}

// The handles of the firmware's structures of Type (null: all); how many.
UINTN ListTable(HandleText &Text, const UINT8 *Type) {
  UINT16 Handles[ListCapacity];
  const UINTN Count = SmbiosTableHandles(Type, Handles, ListCapacity);
  UINTN N = 0;
  Text[0] = 0;
  for (UINTN I = 0; I < Count && I < ListCapacity; I++) {
    Append(Text, N, Handles[I]);
  }
  return Count;
}

EFI_EVENT EditWatch;
VOID *EditRegistration;

// The module may have started before the board or after it: the watch is
// signalled once by hand for the first case.
VOID EFIAPI OnSmbiosEdit(EFI_EVENT Event, VOID *Context) {
  (void)Context;
  const EFI_STATUS Status = SmbiosEditTapInstall(PlatformBootServices);
  if (Status == EFI_NOT_FOUND) {
    return; // not yet
  }
  // The tap's own reinstall signals this event again: one line is enough.
  (void)PlatformBootServices->CloseEvent(Event);
  Log("smbios: editing protocol installed over the firmware's table (BoardSmbiosEditDxe); the "
      "board follows its calls: 0x%lx",
      Status);
}

} // namespace

EFI_STATUS WatchBoardSmbiosEdit() {
  SmbiosEditObserve(OnSmbiosCall);
  EFI_STATUS Status = PlatformBootServices->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK,
                                                        OnSmbiosEdit, nullptr, &EditWatch);
  if (EFI_ERROR(Status)) {
    return Status;
  }
  Status = PlatformBootServices->RegisterProtocolNotify(&Facts::Guid::SmbiosEdit, EditWatch,
                                                        &EditRegistration);
  if (EFI_ERROR(Status)) {
    (void)PlatformBootServices->CloseEvent(EditWatch);
    return Status;
  }
  return PlatformBootServices->SignalEvent(EditWatch);
}

void AddBoardSmbios() {
  const EFI_STATUS Located = SmbiosTableLocate(PlatformBootServices);
  if (EFI_ERROR(Located)) {
    Log("smbios: no SMBIOS protocol: 0x%lx", Located);
    return;
  }
  const EFI_SMBIOS_PROTOCOL *Smbios = SmbiosTableProtocol();
  HandleText Found;
  const UINTN Count = ListTable(Found, nullptr);
  Log("smbios: the firmware's table (SMBIOS %u.%u) holds %lu structures:%s", Smbios->MajorVersion,
      Smbios->MinorVersion, Count, Found);
  HandleText Added;
  UINTN N = 0;
  for (const UINT8 *Record : Records) {
    UINT16 Handle = 0;
    const EFI_STATUS Status = SmbiosTableAdd(Record, &Handle);
    if (EFI_ERROR(Status)) {
      Log("smbios: type %u structure 0x%04x not added: 0x%lx", Record[0], Handle, Status);
    } else {
      Append(Added, N, Handle);
    }
  }
  Log("smbios: the board's structures added to it:%s", N == 0 ? " none" : Added);
}

void ReportSmbiosLeft() {
  if (SmbiosTableProtocol() == nullptr) {
    return;
  }
  HandleText All, Slots, Additional;
  const UINT8 SlotType = SMBIOS_TYPE_SYSTEM_SLOTS;
  const UINT8 AdditionalType = SMBIOS_TYPE_ADDITIONAL_INFORMATION;
  const UINTN Count = ListTable(All, nullptr);
  (void)ListTable(Slots, &SlotType);
  (void)ListTable(Additional, &AdditionalType);
  Log("smbios: the firmware's table holds %lu structures:%s; type 9:%s; type 40:%s", Count, All,
      Slots[0] != 0 ? Slots : " none", Additional[0] != 0 ? Additional : " none");
}

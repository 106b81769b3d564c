// The board's SMBIOS component: a few records behind the editing protocol,
// and a line for every call the board services driver makes on it.
#include "Kit/SmbiosStore.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

namespace {

// Formatted area (type, length, handle, fields), strings, double zero.
const UINT8 SystemRecord[] = {1,   8,   0x01, 0x00, 1,   2,   0,   0, 'B', 'o',
                              'a', 'r', 'd',  0,    'q', '3', '5', 0, 0};
const UINT8 Slot1Record[] = {9, 0x0D, 0x09, 0x00, 1,   0xA5, 0x0D, 4,   4, 1,
                             0, 0x0C, 0x01, 'S',  'L', 'O',  'T',  '1', 0, 0};
const UINT8 Slot2Record[] = {9, 0x0D, 0x0A, 0x00, 1,   0xA5, 0x0B, 3,   3, 2,
                             0, 0x0C, 0x01, 'S',  'L', 'O',  'T',  '2', 0, 0};
// One entry: length 6, about handle 0x0009 offset 5, string 1, value 1.
const UINT8 AdditionalRecord[] = {40, 0x0B, 0x28, 0x00, 1,   6,   0x09, 0x00, 5,
                                  1,  1,    'r',  'i',  's', 'e', 'r',  0,    0};
const UINT8 OnboardRecord[] = {41, 0x0B, 0x29, 0x00, 1, 0x85, 1, 0, 0, 1, 0, 'L', 'A', 'N', 0, 0};

struct Record {
  const UINT8 *Bytes;
  UINTN Length;
};
const Record Records[] = {
    {SystemRecord, sizeof(SystemRecord)},   {Slot1Record, sizeof(Slot1Record)},
    {Slot2Record, sizeof(Slot2Record)},     {AdditionalRecord, sizeof(AdditionalRecord)},
    {OnboardRecord, sizeof(OnboardRecord)},
};

// " 0001 0009 ...": five characters a record.
using HandleText = char[sizeof(Records) / sizeof(Records[0]) * 5 + 1];

UINT16 HandleOf(const Record &R) { return static_cast<UINT16>(R.Bytes[2] | R.Bytes[3] << 8); }

void OnSmbiosCall(const SmbiosStoreCall &Call) {
  if (Call.Delete) {
    Log("smbios: delete handle 0x%04x: %s", Call.Handle,
        EFI_ERROR(Call.Status) ? "no such record" : "removed");
  } else if (EFI_ERROR(Call.Status)) {
    Log("smbios: read type %u instance %u: none", Call.Type, Call.Instance);
  } else {
    Log("smbios: read type %u instance %u: handle 0x%04x", Call.Type, Call.Instance, Call.Handle);
  }
}

// The records' handles, all of them or those still in the store.
void ListHandles(HandleText &Text, bool LiveOnly) {
  const char Hex[] = "0123456789abcdef";
  UINTN N = 0;
  for (const Record &R : Records) {
    const UINT16 H = HandleOf(R);
    if (!LiveOnly || SmbiosStoreHas(H)) {
      Text[N++] = ' ';
      for (int Shift = 12; Shift >= 0; Shift -= 4) {
        Text[N++] = Hex[(H >> Shift) & 15];
      }
    }
  }
  Text[N] = 0;
}

} // namespace

EFI_STATUS InstallBoardSmbios() {
  SmbiosStoreClear();
  for (const Record &R : Records) {
    (void)SmbiosStoreAdd(R.Bytes, R.Length); // sized for them: they fit
  }
  SmbiosStoreObserve(OnSmbiosCall);
  const EFI_STATUS Status = SmbiosStoreInstall(PlatformBootServices);
  HandleText Handles;
  ListHandles(Handles, false);
  Log("smbios: editing protocol installed over records%s: 0x%lx", Handles, Status);
  return Status;
}

void ReportSmbiosLeft() {
  HandleText Handles;
  ListHandles(Handles, true);
  Log("smbios: records left:%s", Handles);
}

#include "LanCall.h"

#include "Check.h"
#include "Kit/Console.h"
#include "ResidentDriver.h"

namespace {

bool RecordIs(const UINT8 *Record, UINT8 Present, const UINT8 *Mac) {
  bool Ok = Record[0] == Present;
  for (UINTN I = 0; I < 6; I++) {
    Ok = Ok && Record[1 + I] == (Mac != nullptr ? Mac[I] : 0);
  }
  return Ok;
}

void PrintRecord(const UINT8 *Record) {
  Print("present %u, ", Record[0]);
  PrintMac(Record + 1);
}

} // namespace

EFI_STATUS CallLanEntry(LanBuffers &Buffers) {
  return CallLanEntry(LocateBoardServices(), Buffers);
}

bool CheckLanRecords(const LanBuffers &B, const LanBridge *Bridge, const char *Label) {
  const UINT8 Present = Bridge != nullptr ? 1 : 0;
  const UINT8 *Mac0 = Bridge != nullptr ? Bridge->Functions[0].Mac : nullptr;
  const UINT8 *Mac1 = Bridge != nullptr ? Bridge->Functions[1].Mac : nullptr;
  const bool Ok0 = RecordIs(B.Record0(), Present, Mac0);
  const bool Ok1 = RecordIs(B.Record1(), Present, Mac1);
  if (!Ok0 || !Ok1) {
    Print("     function 0: ");
    PrintRecord(B.Record0());
    Print("\n     function 1: ");
    PrintRecord(B.Record1());
    Print("\n");
  }
  bool Ok =
      Check(Ok0, "%s: function 0 record %s", Label, Present ? "as planted" : "absent, zeroed");
  Ok = Check(Ok1, "%s: function 1 record %s", Label, Present ? "as planted" : "absent, zeroed") &&
       Ok;
  return Check(LanGuardsIntact(B), "%s: bytes around the records untouched", Label) && Ok;
}

void ReportLanRecords(const LanBuffers &B, const char *Label) {
  Print("report: %s LAN 0: ", Label);
  PrintRecord(B.Record0());
  Print("\nreport: %s LAN 1: ", Label);
  PrintRecord(B.Record1());
  Print("\n");
}

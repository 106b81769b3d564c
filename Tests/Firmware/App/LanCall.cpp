// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "LanCall.h"

#include "AppPciAccess.h"
#include "Check.h"
#include "Kit/Console.h"
#include "Kit/RegisterAccessPlatform.h"
#include "ResidentDriver.h"

#include <BoardFacts.h>

namespace {

UINT32 ConfigOf(const VOID *, Oracle::PciLocation At, UINT16 Register, UINT8 Width) {
  // Uses the address the register-access protocol would give the driver, so both see the same
  // answer. The read then has the width asked for; any width other than 1 or 2 reads four bytes.
  const UINTN Address =
      RegisterAccessAddressOf(RegisterWord0(At.Bus, At.Device, At.Function, Register));
  switch (Width) {
  case 1:
    return *reinterpret_cast<const volatile UINT8 *>(Address);
  case 2:
    return *reinterpret_cast<const volatile UINT16 *>(Address);
  default:
    return *reinterpret_cast<const volatile UINT32 *>(Address);
  }
}

// Whether a function's device memory decodes depends on its command register,
// which the driver may write before it copies. The predicted writes are kept
// aside and put in place only while the oracle reads that memory.
struct PendingCommand {
  bool Set;
  UINT16 Value;
};
PendingCommand Pending[BridgeCount][2];

VOID CommandWritten(const VOID *, Oracle::PciLocation At, UINT16 Register, UINT8, UINT32 Value) {
  for (UINTN I = 0; I < BridgeCount; I++) {
    // Only functions 0 and 1 of device 0 directly below a known bridge are tracked; other writes
    // are ignored. A later write to the same function replaces the earlier one.
    if (Register == Facts::Lan::CommandRegister && At.Bus == BoardBridge(I).Secondary &&
        At.Device == 0 && At.Function < 2) {
      Pending[I][At.Function] = {true, static_cast<UINT16>(Value)};
    }
  }
}

VOID MemoryOf(const VOID *, UINT64 Address, UINT8 *Into, UINTN Count) {
  const LanBridge *Owner = nullptr;
  UINTN Function = 0;
  UINT16 Command = 0, Written = 0;
  for (UINTN I = 0; I < BridgeCount; I++) {
    for (const LanFunction &F : BoardBridge(I).Functions) {
      // An unassigned BAR is skipped, and Address >= F.Base is tested first so that the
      // subtraction cannot wrap. Without a pending write no owner is found, and the memory is read
      // under the command register as it stands.
      if (F.Base != 0 && Address >= F.Base && Address - F.Base < Facts::Lan::MacHighOffset + 8 &&
          Pending[I][F.Function].Set) {
        Owner = &BoardBridge(I), Function = F.Function, Written = Pending[I][F.Function].Value;
      }
    }
  }
  if (Owner != nullptr) {
    // The present command is saved before the predicted one goes in, and put back after the copy.
    // Left in place, the predicted value would hide whether the driver enables decoding itself.
    Command = BoardLanCommand(*Owner, Function);
    BoardSetLanCommand(*Owner, Function, Written);
  }
  const auto *Bytes = reinterpret_cast<const volatile UINT8 *>(Address);
  for (UINTN I = 0; I < Count; I++) {
    Into[I] = Bytes[I];
  }
  if (Owner != nullptr) {
    BoardSetLanCommand(*Owner, Function, Command);
  }
}

// A record is one presence byte followed by the six address bytes.
bool RecordIs(const UINT8 *Record, const UINT8 (&Want)[7]) {
  bool Ok = true;
  for (UINTN I = 0; I < 7; I++) {
    Ok = Ok && Record[I] == Want[I];
  }
  return Ok;
}

void PrintRecord(const UINT8 *Record) {
  Print("present %u, ", Record[0]);
  PrintMac(Record + 1);
}

Oracle::LanQuery Expected;

} // namespace

EFI_STATUS CallLanEntry(LanBuffers &Buffers) {
  return CallLanEntry(LocateBoardServices(), Buffers);
}

const Oracle::LanQuery &ExpectLanCall(const Oracle::LanTokens &Tokens) {
  // A write left from the previous prediction would otherwise be applied to memory reads made
  // before this prediction has written anything.
  for (auto &Bridge : Pending) {
    Bridge[0].Set = Bridge[1].Set = false;
  }
  Oracle::ExpectLanQuery(Tokens, {nullptr, ConfigOf, MemoryOf, CommandWritten}, Expected);
  return Expected;
}

bool CheckLanRecords(const LanBuffers &B, const Oracle::LanQuery &E, const char *Label) {
  const bool Ok0 = RecordIs(B.Record0(), E.Functions[0].Record);
  const bool Ok1 = RecordIs(B.Record1(), E.Functions[1].Record);
  // The full records are printed only on a mismatch, ahead of the check lines they explain.
  if (!Ok0 || !Ok1) {
    Print("     function 0: ");
    PrintRecord(B.Record0());
    Print(" (want ");
    PrintRecord(E.Functions[0].Record);
    Print(")\n     function 1: ");
    PrintRecord(B.Record1());
    Print(" (want ");
    PrintRecord(E.Functions[1].Record);
    Print(")\n");
  }
  bool Ok = Check(Ok0, "%s: function 0 record %s", Label,
                  E.Functions[0].Record[0] ? "as predicted" : "absent, zeroed");
  Ok = Check(Ok1, "%s: function 1 record %s", Label,
             E.Functions[1].Record[0] ? "as predicted" : "absent, zeroed") &&
       Ok;
  // The guard check stands left of && so that it is made and printed even when a record was wrong.
  return Check(LanGuardsIntact(B), "%s: bytes around the records untouched", Label) && Ok;
}

bool CheckLanRequests(const Oracle::LanQuery &E, const char *Label) {
  const RegisterAccessStats &S = RegisterAccessStatistics();
  UINTN Next = 0;
  // Requests beyond the log's capacity could not be compared, so too many fail at once.
  bool Ok = S.Requests <= RegisterAccessLogCapacity;
  for (UINTN I = 0; Ok && I < E.Trace.Count; I++) {
    const Oracle::ConfigAccess &A = E.Trace.Accesses[I];
    // The bus sits from bit 20 up: bus 0x17, device 0, function 0, register 0 gives 0x01700000.
    const UINT32 Word0 = RegisterWord0(A.At.Bus, A.At.Device, A.At.Function, A.Register);
    // Next moves only when a logged request matches. A predicted write without a match is passed
    // over, a read without one fails. For a read and write of one register, both one and two
    // logged requests are accepted.
    const bool Made = Next < S.Requests && S.Word0[Next] == Word0;
    if (Made) {
      Next++;
    } else if (!A.Write) {
      Print("     request %llu: want %02x:%02x.%x register 0x%02x\n", static_cast<UINT64>(Next),
            A.At.Bus, A.At.Device, A.At.Function, A.Register);
      Ok = false;
    }
  }
  // Requests left over after the trace are ones the oracle did not predict, and fail the check.
  Ok = Ok && Next == S.Requests;
  return Check(Ok, "%s: %llu register requests, each where the oracle puts it", Label,
               static_cast<UINT64>(S.Requests));
}

bool CheckLanCommands(const Oracle::LanQuery &E, const UINT16 (&Before)[2], const char *Label) {
  bool Ok = true;
  for (UINTN Fn = 0; Fn < 2; Fn++) {
    const Oracle::LanFunction &F = E.Functions[Fn];
    if (F.Record[0] == 0) {
      continue; // absent: nothing to read back
    }
    // Before must hold the values from ahead of the call. With 0x0004 there and no write
    // predicted, 0x0004 is wanted again.
    const UINT16 Want = F.CommandWritten ? F.Command : Before[Fn];
    Ok = CheckEq(PciRead16(F.At.Bus, F.At.Device, F.At.Function, Facts::Lan::CommandRegister), Want,
                 "%s: function %llu command %s", Label, static_cast<UINT64>(Fn),
                 F.CommandWritten ? "has memory and bus master on, other bits kept"
                                  : "left alone") &&
         Ok;
  }
  return Ok;
}

void ReportLanRecords(const LanBuffers &B, const char *Label) {
  // Printed piecewise because PrintRecord writes straight to the console; nothing is tallied.
  Print("report: %s LAN 0: ", Label);
  PrintRecord(B.Record0());
  Print("\nreport: %s LAN 1: ", Label);
  PrintRecord(B.Record1());
  Print("\n");
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "FirmwareTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>
#include <DriverGlobals.h>
#include <Library/FirmwareAccess.h>

namespace {

void FailTest(const char *Message) { ADD_FAILURE() << "fake firmware: " << Message; }

// Fault handlers are plain functions without context, so the active capture is reached through
// this pointer. Captures cannot nest.
std::vector<std::string> *CaptureSink = nullptr;
void Capture(const char *Message) { CaptureSink->push_back(Message); }

// Known GUIDs, so a call log compares by name rather than by address.
const EFI_GUID *const KnownGuids[] = {&Facts::Guid::BoardServices, &Facts::Guid::SetupItemHide,
                                      &Facts::Guid::SmbiosEdit,    &Facts::Guid::CleanupTrigger,
                                      &Facts::Guid::Pcd,           &Facts::Guid::RegisterAccess,
                                      &Facts::Guid::ReadyToBoot};

} // namespace

FirmwareTest::FirmwareTest() { Fake::SetFaultHandler(FailTest); }
FirmwareTest::~FirmwareTest() { Fake::SetFaultHandler(nullptr); }

void FirmwareTest::SetUp() { Fake::ResetDriverGlobals(); }

void FirmwareTest::TearDown() {
  EXPECT_EQ(Fw.Pool.LiveCount(), 0u) << "pool blocks handed to the driver were never freed";
  Fake::ResetDriverGlobals();
}

EFI_STATUS FirmwareTest::LoadDriver() {
  // Only its address matters, as a non-null handle.
  static UINT8 ImageHandle;
  return ModuleEntryPoint(&ImageHandle, Fw.SystemTable());
}

void FirmwareTest::AttachDriver() {
  DriverBootServices = Fw.Boot.Table();
  RegisterAccess = Fw.Pci.Protocol();
  PcieConfigBase = Fake::FakeConfigBase;
}

FaultCapture::FaultCapture() {
  CaptureSink = &Messages;
  Fake::SetFaultHandler(Capture);
}

FaultCapture::~FaultCapture() {
  // Handler first, sink second: the other order would let Capture run with a null sink.
  Fake::SetFaultHandler(FailTest);
  CaptureSink = nullptr;
}

std::vector<ExpectedCall> CallsOf(const Fake::FakeBootServices &Boot) {
  std::vector<ExpectedCall> Calls;
  for (const Fake::ServiceCall &Call : Boot.Calls) {
    const EFI_GUID *Guid = nullptr;
    for (const EFI_GUID *Known : KnownGuids) {
      if (Call.HasGuid && GuidEqual(Call.Guid, *Known)) {
        Guid = Known;
      }
    }
    Calls.push_back({Call.Which, Guid});
  }
  return Calls;
}

bool operator==(const ExpectedCall &A, const ExpectedCall &B) {
  // Pointers suffice because CallsOf swaps known GUIDs for their KnownGuids address; an unknown
  // GUID becomes null.
  return A.Which == B.Which && A.Guid == B.Guid;
}

void PrintTo(const ExpectedCall &Call, std::ostream *Out) {
  *Out << Fake::ServiceName(Call.Which);
  if (Call.Guid != nullptr) {
    *Out << "({" << std::hex << Call.Guid->Data1 << std::dec << "-...})";
  }
}

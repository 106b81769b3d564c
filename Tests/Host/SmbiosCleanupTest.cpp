// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Removal of the first System Slots and Additional Information records when
// the clean-up trigger is installed on the flagged board variant. Every pass
// is held to the oracle for what the store answered it.
#include "FirmwareTest.h"

#include "BoardServicesDxe.h"

#include <BoardFacts.h>
#include <SmbiosOracle.h>

using Fake::Service;

namespace {

constexpr UINT8 Slots = Facts::Smbios::SystemSlots;
constexpr UINT8 AdditionalInfo = Facts::Smbios::AdditionalInformation;
// The instance both reads ask for. Deleting a record moves the next one of its type into this
// number.
constexpr UINT8 First = Facts::Smbios::Instance;
// Handles with distinct bytes, so a byte-order slip names another handle.
constexpr UINT16 FirstSlot = 0x0901, SecondSlot = 0x0902, FirstInfo = 0x2801, Memory = 0x1100;

// What a read asked for, without the answer, so that it compares with the oracle's list.
struct Read {
  UINT8 Type, Instance;
  bool operator==(const Read &) const = default;
  friend void PrintTo(const Read &R, std::ostream *Out) {
    *Out << "type " << +R.Type << " instance " << +R.Instance;
  }
};

class SmbiosCleanupTest : public FirmwareTest {
protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    Fake::Board::Build(Fw);
    Fw.InstallSmbiosEdit();
    // The order of adding numbers the slots: FirstSlot is the first of its type, SecondSlot the
    // next. Memory is a bystander that must survive the pass.
    Fw.Smbios.Add(Slots, FirstSlot);
    Fw.Smbios.Add(17, Memory);
    Fw.Smbios.Add(Slots, SecondSlot);
    Fw.Smbios.Add(AdditionalInfo, FirstInfo);
  }
  void Load() { ASSERT_EQ(LoadDriver(), EFI_SUCCESS); }
  void SetVariant(UINT8 Flag) {
    Variant = Flag;
    Fw.Pcd.Set8(Facts::Token::BoardVariantFlag, Flag);
  }
  // Installs the trigger and holds the pass it runs to the oracle, given what
  // the store answered each read: the variant flag read, the structures read,
  // deleted and freed. LookUp is what the SMBIOS protocol's look-up returns.
  Oracle::CleanupPass Trigger(EFI_STATUS LookUp = EFI_SUCCESS) {
    // Log sizes before the trigger. Comparing from these onwards lets a test trigger more than one
    // pass and have each judged alone.
    const UINTN Calls = Fw.Boot.Calls.size(), Reads = Fw.Smbios.Reads.size(),
                Deletes = Fw.Smbios.Deletes.size(), Flags = FlagReads();
    Fw.InstallCleanupTrigger();

    Oracle::StructureAnswer Answers[2] = {};
    // The store's real answers feed the oracle, so injected read failures need no separate
    // argument. A read the driver did not make leaves its entry zeroed, and the second bound keeps
    // the loop inside the log.
    for (UINTN I = 0; I < 2 && Reads + I < Fw.Smbios.Reads.size(); I++) {
      const Fake::SmbiosRead &R = Fw.Smbios.Reads[Reads + I];
      Answers[I] = {R.Status, R.Buffer != nullptr, R.Handle};
    }
    const Oracle::CleanupPass Pass = Oracle::ExpectedCleanupPass(LookUp, Variant, Answers);
    EXPECT_EQ(FlagReads() - Flags, Pass.ReadsFlag ? 1u : 0u);
    std::vector<Read> Made, Expected;
    for (UINTN I = Reads; I < Fw.Smbios.Reads.size(); I++) {
      Made.push_back({Fw.Smbios.Reads[I].Type, Fw.Smbios.Reads[I].Instance});
      EXPECT_EQ(Fw.Smbios.Reads[I].Tpl, TPL_CALLBACK);
    }
    for (UINTN I = 0; I < Pass.ReadCount; I++) {
      Expected.push_back({Pass.Reads[I].Type, Pass.Reads[I].Instance});
    }
    EXPECT_EQ(Made, Expected);
    EXPECT_EQ(std::vector<UINT16>(Fw.Smbios.Deletes.begin() + Deletes, Fw.Smbios.Deletes.end()),
              std::vector<UINT16>(Pass.Deletes, Pass.Deletes + Pass.DeleteCount));
    // Compared by address, in order: Freed is what the driver gave to FreePool, Handed what the
    // predicted reads returned. A buffer freed twice or left over makes the lists differ.
    std::vector<const VOID *> Freed, Handed;
    for (UINTN I = Calls; I < Fw.Boot.Calls.size(); I++) {
      if (Fw.Boot.Calls[I].Which == Service::FreePool) {
        Freed.push_back(Fw.Boot.Calls[I].Pointer);
      }
    }
    // Pass.Freed holds indices within this pass, so Reads is added: in a second pass after two
    // reads, index 0 is log entry 2. The bound matters when the driver made fewer reads than
    // predicted.
    for (UINTN I = 0; I < Pass.FreeCount && Reads + Pass.Freed[I] < Fw.Smbios.Reads.size(); I++) {
      Handed.push_back(Fw.Smbios.Reads[Reads + Pass.Freed[I]].Buffer);
    }
    EXPECT_EQ(Freed, Handed) << "the buffers handed over are freed, and nothing else";
    return Pass;
  }
  UINTN FlagReads() const {
    // A read at another width is not counted here, so it shows as a missing one.
    return Fw.Pcd.ReadCount(Facts::Token::BoardVariantFlag, Facts::Token::BoardVariantFlagWidth);
  }
  std::vector<Read> Reads() const {
    std::vector<Read> Out;
    for (const Fake::SmbiosRead &R : Fw.Smbios.Reads) {
      Out.push_back({R.Type, R.Instance});
    }
    return Out;
  }
  UINTN Frees() const { return Fw.Boot.CallCount(Service::FreePool); }
  // Slot record before information record; the tests compare this order too.
  const std::vector<Read> OnePass = {{Slots, First}, {AdditionalInfo, First}};
  UINT8 Variant = Standard::VariantFlag;
};

TEST_F(SmbiosCleanupTest, FlagSet_DeletesFirstSlotAndFirstInfoRecordsAndFreesBoth) {
  Load();
  Trigger();

  EXPECT_EQ(Fw.Events.RunCount(OnCleanupTrigger), 1u);
  EXPECT_EQ(Reads(), OnePass);
  // Literal handles here, not the oracle's, so a mistake shared by driver and oracle would still
  // show.
  EXPECT_EQ(Fw.Smbios.Deletes, (std::vector<UINT16>{FirstSlot, FirstInfo}));
  EXPECT_FALSE(Fw.Smbios.Has(FirstSlot));
  EXPECT_FALSE(Fw.Smbios.Has(FirstInfo));
  EXPECT_TRUE(Fw.Smbios.Has(SecondSlot));
  EXPECT_TRUE(Fw.Smbios.Has(Memory));
  EXPECT_EQ(Frees(), 2u);
}

TEST_F(SmbiosCleanupTest, FlagClear_LocatesTheProtocolButNeverCallsIt) {
  SetVariant(0);
  Load();
  Trigger();

  // The look-up comes before the flag check, so it happens even when the flag then stops the pass.
  EXPECT_EQ(Fw.Boot.CallCount(Service::LocateProtocol, Facts::Guid::SmbiosEdit), 1u);
  EXPECT_EQ(Fw.Pcd.ReadCount(Facts::Token::BoardVariantFlag, Facts::Token::BoardVariantFlagWidth),
            1u);
  EXPECT_TRUE(Fw.Smbios.Reads.empty());
  EXPECT_TRUE(Fw.Smbios.Deletes.empty());
}

TEST_F(SmbiosCleanupTest, ProtocolMissing_ReadsNoFlagAndCallsNothing) {
  Load();
  // Trigger cannot see this injection, so the same status is passed to it for the oracle.
  Fw.Failures.Inject(Service::LocateProtocol, EFI_NOT_FOUND, &Facts::Guid::SmbiosEdit);
  Trigger(EFI_NOT_FOUND);

  EXPECT_EQ(Fw.Events.RunCount(OnCleanupTrigger), 1u);
  // No width is given, so a read at any width would be counted.
  EXPECT_EQ(Fw.Pcd.ReadCount(Facts::Token::BoardVariantFlag), 0u);
  EXPECT_TRUE(Fw.Smbios.Reads.empty());
}

// Which types' reads hand nothing back, and the handles still deleted.
struct ReadCase {
  const char *Name;
  std::vector<UINT8> Types;
  std::vector<UINT16> Deletes;
  friend void PrintTo(const ReadCase &C, std::ostream *Out) { *Out << C.Name; }
};

class ReadOutcomeTest : public SmbiosCleanupTest, public ::testing::WithParamInterface<ReadCase> {
protected:
  void ExpectOnlyOtherTypeRemoved() {
    Load();
    Trigger();
    EXPECT_EQ(Reads(), OnePass) << "the other type is still read";
    EXPECT_EQ(Fw.Smbios.Deletes, GetParam().Deletes);
    // One free for each delete: the Slots case deletes FirstInfo and frees its buffer, and the
    // Both case expects zero of each.
    EXPECT_EQ(Frees(), GetParam().Deletes.size());
  }
};

using FailedReadTest = ReadOutcomeTest;
using NullBufferReadTest = ReadOutcomeTest;

// A failed read hands back a buffer that is not pool memory and names no
// record, so a delete or a FreePool of it would show.
TEST_P(FailedReadTest, ReadFails_NoDeleteNoFreeForThatTypeOnly) {
  for (UINT8 Type : GetParam().Types) {
    // Two different codes, so that handling EFI_NOT_FOUND alone is not enough.
    Fw.Smbios.FailReads(Type, Type == Slots ? EFI_NOT_FOUND : EFI_DEVICE_ERROR);
  }
  ExpectOnlyOtherTypeRemoved();
}

TEST_P(NullBufferReadTest, SuccessWithNullBuffer_NoDeleteNoFreeForThatTypeOnly) {
  for (UINT8 Type : GetParam().Types) {
    Fw.Smbios.NullBufferReads(Type);
  }
  ExpectOnlyOtherTypeRemoved();
}

// Failed reads and null buffers must end alike, so one table serves both suites.
const auto ReadCases = ::testing::Values(ReadCase{"Slots", {Slots}, {FirstInfo}},
                                         ReadCase{"AdditionalInfo", {AdditionalInfo}, {FirstSlot}},
                                         ReadCase{"Both", {Slots, AdditionalInfo}, {}});
const auto ReadCaseName = [](const auto &Info) { return std::string(Info.param.Name); };
INSTANTIATE_TEST_SUITE_P(Table, FailedReadTest, ReadCases, ReadCaseName);
INSTANTIATE_TEST_SUITE_P(Table, NullBufferReadTest, ReadCases, ReadCaseName);

// A warning is no error: the look-up and each read still count as done.
TEST_F(SmbiosCleanupTest, WarningsFromLookUpAndReads_StillRemoveAndFreeBoth) {
  Load();
  Fw.Failures.Inject(Service::LocateProtocol, EFI_WARN_UNKNOWN_GLYPH, &Facts::Guid::SmbiosEdit);
  Fw.Smbios.WarnReads(Slots, EFI_WARN_UNKNOWN_GLYPH);
  Fw.Smbios.WarnReads(AdditionalInfo, EFI_WARN_UNKNOWN_GLYPH);
  // The oracle is given the warning too, and its pass must match the one for success.
  Trigger(EFI_WARN_UNKNOWN_GLYPH);

  EXPECT_EQ(Reads(), OnePass);
  EXPECT_EQ(Fw.Smbios.Deletes, (std::vector<UINT16>{FirstSlot, FirstInfo}));
  EXPECT_EQ(Frees(), 2u);
}

TEST_F(SmbiosCleanupTest, DeleteFails_BufferFreedAnyway) {
  Fw.Smbios.FailDeletes(EFI_DEVICE_ERROR);
  Load();
  Trigger();

  // The log holds attempted deletes, so both handles appear although the deletes failed, and the
  // first failure does not stop the second type.
  EXPECT_EQ(Fw.Smbios.Deletes, (std::vector<UINT16>{FirstSlot, FirstInfo}));
  EXPECT_EQ(Frees(), 2u);
}

TEST_F(SmbiosCleanupTest, SecondInstall_SecondFullPassReadsInstance1Afresh) {
  Load();
  Trigger();
  Trigger();

  std::vector<Read> Expected = OnePass;
  Expected.insert(Expected.end(), OnePass.begin(), OnePass.end());
  EXPECT_EQ(Reads(), Expected);
  // The second slot record has become instance 1; no information record is left.
  EXPECT_EQ(Fw.Smbios.Deletes, (std::vector<UINT16>{FirstSlot, FirstInfo, SecondSlot}));
  EXPECT_EQ(Fw.Smbios.Count(Slots), 0u);
  // Two buffers from the first pass and one from the second, whose information read finds no
  // record.
  EXPECT_EQ(Frees(), 3u);
  EXPECT_EQ(Fw.Events.RunCount(OnCleanupTrigger), 2u);
}

TEST_F(SmbiosCleanupTest, UnrelatedInstall_RunsNoPass) {
  Load();
  Fw.InstallSetupItemHide(0);

  // The setup-item notification may run; the clean-up one is tied to another GUID.
  EXPECT_EQ(Fw.Events.RunCount(OnCleanupTrigger), 0u);
  EXPECT_TRUE(Fw.Smbios.Reads.empty());
}

} // namespace

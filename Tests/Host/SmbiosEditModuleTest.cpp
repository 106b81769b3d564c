// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// BoardSmbiosEditDxe's sources on the host runtime, over a host SMBIOS table:
// which structure a read names, what the copy holds and who frees it, what a
// delete finds, and structures added after the module started.
#include "FirmwareTest.h"

#include <HostSmbiosTable.h>
#include <SmbiosEdit/SmbiosEdit.h>

#include <BoardFacts.h>

#include <cstring>

using Fake::Service;

namespace {

using ReadFn = EFI_STATUS(EFIAPI *)(UINT8 Type, UINT8 Instance, VOID **Buffer, UINTN *Size);
using DeleteFn = EFI_STATUS(EFIAPI *)(UINT16 Handle);

constexpr UINT8 Slots = Facts::Smbios::SystemSlots;
constexpr UINT8 Info = Facts::Smbios::AdditionalInformation;
constexpr UINT16 FirstSlot = 0x0901, SecondSlot = 0x0902, FirstInfo = 0x2801, Memory = 0x1100;
constexpr UINT8 SlotLength = 0x0D;
VOID *const Untouched = reinterpret_cast<VOID *>(0x5A5A5A5A);
constexpr UINTN UntouchedSize = 0xA5A5;

struct Answer {
  EFI_STATUS Status;
  VOID *Buffer = Untouched;
  UINTN Size = UntouchedSize;
};

class SmbiosEditModuleTest : public FirmwareTest {
protected:
  void SetUp() override {
    FirmwareTest::SetUp();
    Table.AddStructure(Slots, FirstSlot, SlotLength, {"SLOT1"});
    Table.AddStructure(17, Memory);
    Table.AddStructure(Slots, SecondSlot, SlotLength); // no strings: ends in two zeros
    Table.AddStructure(Info, FirstInfo, 0x0B, {"riser"});
  }
  // The module as the dispatcher starts it, once the firmware's protocol is in.
  void Start() {
    Fw.Protocols.InstallNew(Facts::Guid::FirmwareSmbios, Table.Protocol());
    static UINT8 Image;
    ASSERT_EQ(SmbiosEditEntryPoint(&Image, Fw.SystemTable()), EFI_SUCCESS);
    VOID *Interface = Fw.Protocols.FirstInstance(Facts::Guid::SmbiosEdit);
    ASSERT_NE(Interface, nullptr);
    auto **Members = static_cast<VOID **>(Interface);
    Read = reinterpret_cast<ReadFn>(Members[Facts::Position::ReadStructureByType]);
    Delete = reinterpret_cast<DeleteFn>(Members[Facts::Position::DeleteStructure]);
  }
  Answer ReadOf(UINT8 Type, UINT8 Instance) {
    Answer A;
    A.Status = Read(Type, Instance, &A.Buffer, &A.Size);
    return A;
  }
  static UINT16 HandleIn(const Answer &A) {
    const auto *Bytes = static_cast<const UINT8 *>(A.Buffer);
    return static_cast<UINT16>(Bytes[Facts::Smbios::HandleOffset] |
                               Bytes[Facts::Smbios::HandleOffset + 1] << 8);
  }
  void Free(const Answer &A) { EXPECT_EQ(Fw.Boot.Table()->FreePool(A.Buffer), EFI_SUCCESS); }

  Host::HostSmbiosTable Table;
  ReadFn Read = nullptr;
  DeleteFn Delete = nullptr;
};

struct ReadCase {
  const char *Name;
  UINT8 Type, Instance;
  UINT16 Handle; // 0: none
};
const ReadCase ReadCases[] = {
    {"FirstSlot", Slots, 1, FirstSlot}, {"SecondSlotPastAnotherType", Slots, 2, SecondSlot},
    {"NoThirdSlot", Slots, 3, 0},       {"FirstInfo", Info, 1, FirstInfo},
    {"NoSecondInfo", Info, 2, 0},       {"InstanceZeroNamesNone", Slots, 0, 0},
    {"AbsentType", 127, 1, 0},
};
void PrintTo(const ReadCase &C, std::ostream *Out) { *Out << C.Name; }

class SmbiosEditRead : public SmbiosEditModuleTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(SmbiosEditRead, CopiesTheNamedStructureOrAllocatesNothing) {
  Start();
  const ReadCase &C = GetParam();
  const UINTN Live = Fw.Pool.LiveCount();
  const Answer A = ReadOf(C.Type, C.Instance);
  if (C.Handle == 0) {
    EXPECT_EQ(A.Status, EFI_NOT_FOUND);
    EXPECT_EQ(A.Buffer, Untouched);
    EXPECT_EQ(A.Size, UntouchedSize);
    EXPECT_EQ(Fw.Pool.LiveCount(), Live);
    return;
  }
  ASSERT_EQ(A.Status, EFI_SUCCESS);
  EXPECT_EQ(HandleIn(A), C.Handle);
  EXPECT_EQ(Fw.Pool.LiveCount(), Live + 1) << "the copy is pool memory";
  const std::vector<UINT8> &Own = *Table.Bytes(C.Handle);
  ASSERT_EQ(A.Size, Own.size());
  EXPECT_NE(A.Buffer, Own.data()) << "the firmware's own bytes handed out";
  EXPECT_EQ(0, std::memcmp(A.Buffer, Own.data(), A.Size));
  Free(A);
}

INSTANTIATE_TEST_SUITE_P(Instances, SmbiosEditRead, testing::ValuesIn(ReadCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(SmbiosEditModuleTest, Size_CountsTheStringsAndTheTwoTerminatingZeros) {
  Start();
  const Answer WithStrings = ReadOf(Slots, 1), Without = ReadOf(Slots, 2);
  ASSERT_EQ(WithStrings.Status, EFI_SUCCESS);
  ASSERT_EQ(Without.Status, EFI_SUCCESS);
  EXPECT_EQ(WithStrings.Size, SlotLength + sizeof("SLOT1") + 1u);
  EXPECT_EQ(Without.Size, SlotLength + 2u);
  for (const Answer *A : {&WithStrings, &Without}) {
    const auto *Bytes = static_cast<const UINT8 *>(A->Buffer);
    EXPECT_EQ(Bytes[A->Size - 2] | Bytes[A->Size - 1], 0);
    Free(*A);
  }
}

TEST_F(SmbiosEditModuleTest, Copy_ChangesNothingInTheTable) {
  Start();
  const Answer A = ReadOf(Slots, 1);
  ASSERT_EQ(A.Status, EFI_SUCCESS);
  const std::vector<UINT8> Before = *Table.Bytes(FirstSlot);
  std::memset(A.Buffer, 0xEE, A.Size);
  EXPECT_EQ(*Table.Bytes(FirstSlot), Before);
  Free(A);
}

TEST_F(SmbiosEditModuleTest, Delete_RemovesTheHandleInTheCopyAndRenumbers) {
  Start();
  const Answer A = ReadOf(Slots, 1);
  ASSERT_EQ(A.Status, EFI_SUCCESS);
  const UINT16 Handle = HandleIn(A);
  Free(A); // the handle is all a delete needs
  EXPECT_EQ(Delete(Handle), EFI_SUCCESS);
  EXPECT_EQ(Table.Handles(), (std::vector<UINT16>{Memory, SecondSlot, FirstInfo}));
  const Answer Next = ReadOf(Slots, 1);
  ASSERT_EQ(Next.Status, EFI_SUCCESS);
  EXPECT_EQ(HandleIn(Next), SecondSlot) << "the next slot is instance 1 now";
  Free(Next);
  // Gone already: one answer, and the firmware's protocol is not asked.
  const std::vector<UINT16> Removed = Table.Removed;
  EXPECT_EQ(Delete(Handle), EFI_NOT_FOUND);
  EXPECT_EQ(Delete(0x7777), EFI_NOT_FOUND);
  EXPECT_EQ(Table.Removed, Removed);
  EXPECT_EQ(Table.Handles().size(), 3u);
}

TEST_F(SmbiosEditModuleTest, StructureAddedLater_IsReadAndDeletedLikeAnyOther) {
  Start();
  const UINT16 Later = Table.AddStructure(Info, SMBIOS_HANDLE_PI_RESERVED, 0x0B);
  const Answer A = ReadOf(Info, 2);
  ASSERT_EQ(A.Status, EFI_SUCCESS);
  EXPECT_EQ(HandleIn(A), Later);
  EXPECT_EQ(Delete(HandleIn(A)), EFI_SUCCESS);
  Free(A);
  EXPECT_FALSE(Table.Has(Later));
  EXPECT_TRUE(Table.Has(FirstInfo));
}

TEST_F(SmbiosEditModuleTest, MissingOutParameterOrPool_HandsOutNothing) {
  Start();
  VOID *Buffer = Untouched;
  UINTN Size = UntouchedSize;
  EXPECT_EQ(Read(Slots, 1, nullptr, &Size), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Read(Slots, 1, &Buffer, nullptr), EFI_INVALID_PARAMETER);
  Fw.Failures.Inject(Service::AllocatePool, EFI_OUT_OF_RESOURCES);
  const Answer A = ReadOf(Slots, 1);
  EXPECT_EQ(A.Status, EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(A.Buffer, Untouched);
  EXPECT_EQ(A.Size, UntouchedSize);
  EXPECT_EQ(Buffer, Untouched);
  EXPECT_EQ(Size, UntouchedSize);
  EXPECT_EQ(Fw.Pool.LiveCount(), 0u);
}

TEST_F(SmbiosEditModuleTest, EntryWithoutTheFirmwaresProtocol_InstallsNothing) {
  static UINT8 Image;
  EXPECT_EQ(SmbiosEditEntryPoint(&Image, Fw.SystemTable()), EFI_NOT_FOUND);
  EXPECT_EQ(Fw.Protocols.InstanceCount(Facts::Guid::SmbiosEdit), 0u);
}

} // namespace

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Each constant the driver compiles with, from its own headers and the package's,
// against its twin in the test-side facts, so a slip in either fails here once,
// by name, rather than somewhere downstream (or nowhere, when every test took it
// from there).
#include "BoardServicesDxe.h"
#include "LanRegisters.h"

#include <BoardFacts.h>
#include <BoardTokens.h>
#include <Guid/EventGroup.h>
#include <IndustryStandard/Smbios.h>
#include <Library/AcpiDecode.h>
#include <Library/PciAddress.h>
#include <PackageProtocols.h>
#include <Protocol/Pcd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// A row added to one setup table and not to the other stops the build here.
static_assert(SetupItemCount == std::size(Facts::Setup::Rows),
              "Driver/SetupItemTable.h and Facts/BoardFacts.json (Setup.Rows) differ in rows");

namespace {

struct ConstantCase {
  std::string Name;
  std::vector<UINT8> Driver, Fact; // the bytes of each, so GUIDs and numbers compare alike
  const char *Header;              // where the driver's side is written, for the message
  friend void PrintTo(const ConstantCase &C, std::ostream *Out) { *Out << C.Name; }
};

// Copies the object representation, so the size of the type is part of the result. It suits only
// trivially copyable types without padding, whose bytes would otherwise be indeterminate.
template <typename T> std::vector<UINT8> BytesOf(const T &Value) {
  std::vector<UINT8> Out(sizeof(Value));
  std::memcpy(Out.data(), &Value, sizeof(Value));
  return Out;
}

// Numbers compare as 64-bit values, whatever width each side declares them at.
ConstantCase Number(std::string Name, UINT64 Driver, UINT64 Fact,
                    const char *Header = "the driver's headers") {
  return {std::move(Name), BytesOf(Driver), BytesOf(Fact), Header};
}

ConstantCase Guid(std::string Name, const EFI_GUID &Driver, const EFI_GUID &Fact) {
  return {std::move(Name), BytesOf(Driver), BytesOf(Fact), "the driver's headers"};
}

// Turns a zero-based position in a table of pointers into a byte offset: with 8-byte pointers,
// position 4 is offset 32. Given a number of cells instead of a position, it yields the size of
// the whole table.
constexpr UINT64 Slot(unsigned Position) { return Position * sizeof(VOID *); }

std::vector<ConstantCase> Constants() {
  std::vector<ConstantCase> Out = {
      Guid("BoardServicesProtocolGuid", BoardServicesProtocolGuid, Facts::Guid::BoardServices),
      Guid("SetupItemHideProtocolGuid", SetupItemHideProtocolGuid, Facts::Guid::SetupItemHide),
      Guid("SmbiosEditProtocolGuid", SmbiosEditProtocolGuid, Facts::Guid::SmbiosEdit),
      Guid("CleanupTriggerProtocolGuid", CleanupTriggerProtocolGuid, Facts::Guid::CleanupTrigger),
      Guid("PcdProtocolGuid", PcdProtocolGuid, Facts::Guid::Pcd),
      Guid("RegisterAccessProtocolGuid", RegisterAccessProtocolGuid, Facts::Guid::RegisterAccess),
      Guid("EfiEventReadyToBootGuid", EfiEventReadyToBootGuid, Facts::Guid::ReadyToBoot),
      Number("PcdPcieConfigBase", PcdPcieConfigBase, Facts::Token::PcieConfigBase),
      Number("PcdLanBridgeLocator", PcdLanBridgeLocator, Facts::Token::LanBridgeLocator),
      Number("PcdBoardVariantFlag", PcdBoardVariantFlag, Facts::Token::BoardVariantFlag),
      Number("ResourceAbsentMarker", ResourceAbsentMarker, Facts::Token::AbsentMarker),
      Number("AlternateBusByte", AlternateBusByte, Facts::Locator::AlternateBusByte),
      Number("AcpiBaseRegisterOffset", AcpiBaseRegisterOffset, Facts::Acpi::BaseOffset),
      Number("AcpiControlRegisterOffset", AcpiControlRegisterOffset, Facts::Acpi::ControlOffset),
      Number("AcpiDecodeEnable", AcpiDecodeEnable, Facts::Acpi::DecodeEnable),
      Number("AcpiDefaultIoBase", AcpiDefaultIoBase, Facts::Acpi::DefaultIoBase),
      Number("BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET", BOARD_SERVICES_LAN_FIRST_RECORD_OFFSET,
             Facts::Lan::FirstRecordOffset),
      Number("BOARD_SERVICES_LAN_RECORD_SIZE", BOARD_SERVICES_LAN_RECORD_SIZE,
             Facts::Lan::RecordSize),
      Number("MacLowOffset", MacLowOffset, Facts::Lan::MacLowOffset, "Driver/LanRegisters.h"),
      Number("MacHighOffset", MacHighOffset, Facts::Lan::MacHighOffset, "Driver/LanRegisters.h"),
      Number("PciVendorDevice", PciVendorDevice, Facts::Lan::VendorDeviceRegister),
      Number("PciCommand", PciCommand, Facts::Lan::CommandRegister),
      Number("PciCommandMemoryAndMaster", PciCommandMemoryAndMaster, Facts::Lan::CommandDecodeBits),
      Number("PciBar0", PciBar0, Facts::Lan::Bar0Register),
      Number("PciBar1", PciBar1, Facts::Lan::Bar1Register),
      Number("PciSecondaryBus", PciSecondaryBus, Facts::Lan::SecondaryBusRegister),
      Number("PciSubordinateBus", PciSubordinateBus, Facts::Lan::SubordinateBusRegister),
      Number("SMBIOS_TYPE_SYSTEM_SLOTS", SMBIOS_TYPE_SYSTEM_SLOTS, Facts::Smbios::SystemSlots),
      Number("SMBIOS_TYPE_ADDITIONAL_INFORMATION", SMBIOS_TYPE_ADDITIONAL_INFORMATION,
             Facts::Smbios::AdditionalInformation),
      Number("BOARD_REGISTER_ACCESS_PCI_CONFIG", BOARD_REGISTER_ACCESS_PCI_CONFIG,
             Facts::RegisterRequest::PciConfigClass),
      Number("EVT_NOTIFY_SIGNAL", EVT_NOTIFY_SIGNAL, Facts::Event::NotifySignal),
      Number("TPL_CALLBACK", TPL_CALLBACK, Facts::Event::TplCallback),
      Number("PCD_PROTOCOL_Get8", offsetof(PCD_PROTOCOL, Get8), Slot(Facts::Position::PcdGet8)),
      Number("PCD_PROTOCOL_Get32", offsetof(PCD_PROTOCOL, Get32), Slot(Facts::Position::PcdGet32)),
      Number("PCD_PROTOCOL_Get64", offsetof(PCD_PROTOCOL, Get64), Slot(Facts::Position::PcdGet64)),
      Number("BOARD_REGISTER_ACCESS_PROTOCOL_GetRegisterAddress",
             offsetof(BOARD_REGISTER_ACCESS_PROTOCOL, GetRegisterAddress),
             Slot(Facts::Position::GetRegisterAddress)),
      Number("BOARD_SETUP_ITEM_HIDE_PROTOCOL_HideItem",
             offsetof(BOARD_SETUP_ITEM_HIDE_PROTOCOL, HideItem), Slot(Facts::Position::HideItem)),
      Number("BOARD_SMBIOS_EDIT_PROTOCOL_DeleteStructure",
             offsetof(BOARD_SMBIOS_EDIT_PROTOCOL, DeleteStructure),
             Slot(Facts::Position::DeleteStructure)),
      Number("BOARD_SMBIOS_EDIT_PROTOCOL_ReadStructureByType",
             offsetof(BOARD_SMBIOS_EDIT_PROTOCOL, ReadStructureByType),
             Slot(Facts::Position::ReadStructureByType)),
      Number("BOARD_SERVICES_PROTOCOL_GetOnboardLanAddresses",
             offsetof(BOARD_SERVICES_PROTOCOL, GetOnboardLanAddresses),
             Slot(Facts::Position::GetOnboardLanAddresses)),
      Number("BOARD_SERVICES_PROTOCOL_Entry3", offsetof(BOARD_SERVICES_PROTOCOL, Entry3),
             Slot(Facts::Position::EmptyEntry)),
      Number("BOARD_SERVICES_PROTOCOL_size", sizeof(BOARD_SERVICES_PROTOCOL),
             Slot(Facts::Position::BoardServicesCells)),
      Number("SmbiosStructureHeader_Handle", offsetof(SmbiosStructureHeader, Handle),
             Facts::Smbios::HandleOffset),
      Number("SetupItemCount", SetupItemCount, std::size(Facts::Setup::Rows)),
  };
  for (unsigned I = 0; I < 4; I++) {
    Out.push_back(Number("LanBusSetTokens_" + std::to_string(I), LanBusSetTokens[I],
                         Facts::Token::LanBusSets[I]));
  }
  for (unsigned I = 0; I < SetupItemCount && I < std::size(Facts::Setup::Rows); I++) {
    const std::string Row = "SetupItemTable_" + std::to_string(I);
    Out.push_back(Number(Row + "_Token", SetupItemTable[I].Token(), Facts::Setup::Rows[I].Token,
                         "Driver/SetupItemTable.h"));
    Out.push_back(Number(Row + "_Item", SetupItemTable[I].ItemId(), Facts::Setup::Rows[I].Item,
                         "Driver/SetupItemTable.h"));
  }
  return Out;
}

// Needs no set-up or firmware fake: both sides of each comparison are computed before the test
// starts and arrive in the parameter.
class DriverConstantTest : public ::testing::TestWithParam<ConstantCase> {};

TEST_P(DriverConstantTest, DriverConstant_EqualsItsTestSideTwin) {
  EXPECT_EQ(GetParam().Driver, GetParam().Fact)
      << GetParam().Name << " in " << GetParam().Header
      << " differs from its twin in Facts/BoardFacts.json";
}

// The lambda replaces the default numeric suffix with the constant's name, so a failure reads as
// PciBar0 and one constant can be picked with a test filter. GoogleTest rejects duplicate names
// and punctuation such as dots, which is why member rows are spelled like PCD_PROTOCOL_Get8.
INSTANTIATE_TEST_SUITE_P(Constants, DriverConstantTest, ::testing::ValuesIn(Constants()),
                         [](const auto &Info) { return Info.param.Name; });

} // namespace

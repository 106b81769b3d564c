// The driver's interface facts as the tests know them: GUIDs, configuration
// tokens and widths, setup items and form names, register offsets, ports and
// table positions. Written here as literals from the board's interface
// description, once, for the fake firmware, the host tests, the fuzz targets,
// the in-firmware tests and the emulated board. Nothing here may come from
// the driver's own headers: a test must not be able to share the driver's
// slip. Only the plain UEFI types are shared.
#pragma once
#include <Uefi/UefiBaseType.h>

namespace Facts {

// Protocols and the event group, by GUID.
namespace Guid {
inline constexpr EFI_GUID BoardServices = {
    0x6B588D7C, 0xC72E, 0x4A78, {0x88, 0x58, 0x77, 0xE1, 0xDA, 0x8F, 0xC7, 0xF7}};
inline constexpr EFI_GUID SetupItemHide = {
    0x41EADC00, 0x8DB2, 0x4BFE, {0xB0, 0xEA, 0xCB, 0xAA, 0xE7, 0xF4, 0xD3, 0x1B}};
inline constexpr EFI_GUID SmbiosEdit = {
    0x5E90A50D, 0x6955, 0x4A49, {0x90, 0x32, 0xDA, 0x38, 0x12, 0xF8, 0xE8, 0xE5}};
inline constexpr EFI_GUID CleanupTrigger = {
    0xDBC9FD21, 0xFAD8, 0x45B0, {0x9E, 0x78, 0x27, 0x15, 0x88, 0x67, 0xCC, 0x93}};
inline constexpr EFI_GUID Pcd = {
    0x11B34006, 0xD85B, 0x4D0A, {0xA2, 0x90, 0xD5, 0xA5, 0x71, 0x31, 0x0E, 0xF7}};
inline constexpr EFI_GUID RegisterAccess = {
    0xFD480A76, 0xB134, 0x4EF7, {0xAD, 0xFE, 0xB0, 0xE0, 0x54, 0x63, 0x98, 0x07}};
inline constexpr EFI_GUID ReadyToBoot = {
    0x7CE88FB3, 0x4BD7, 0x4679, {0x87, 0xA8, 0xA8, 0xD8, 0xDE, 0xE5, 0x0D, 0x2B}};
} // namespace Guid

// Configuration tokens, each with the width (bits) it is read at.
namespace Token {
inline constexpr UINT16 PcieConfigBase = 107;             // 64
inline constexpr UINT16 LanBridgeLocator = 96;            // 32
inline constexpr UINT16 BoardVariantFlag = 131;           // 8
inline constexpr UINT16 LanBusSets[4] = {111, 90, 7, 48}; // 64 each, selectors 1 to 4
inline constexpr UINT8 PcieConfigBaseWidth = 64;
inline constexpr UINT8 LanBridgeLocatorWidth = 32;
inline constexpr UINT8 BoardVariantFlagWidth = 8;
inline constexpr UINT8 LanBusSetWidth = 64;
inline constexpr UINT8 ResourceLocatorWidth = 32;
// A resource locator holding 0 or this (as a whole 32-bit value) means absent.
inline constexpr UINT32 AbsentMarker = 0x88888888;
} // namespace Token

// Bit fields of the LAN bridge locator and of a bus set.
namespace Locator {
inline constexpr unsigned IndexShift = 16;    // 4 bits: byte index, valid 0-5
inline constexpr unsigned SelectorShift = 20; // 4 bits: bus set, valid 1-4
inline constexpr unsigned AlternateFlagBit = 56;
inline constexpr unsigned AlternateFieldShift = 48; // 8 bits, compared with 4
inline constexpr unsigned AlternateIndex = 1;
inline constexpr unsigned AlternateBusByte = 3;
} // namespace Locator

// Setup items hidden for absent resources, in the order the requests go out.
namespace Setup {
struct Row {
  UINT16 Token;
  UINT16 Item;
};
inline constexpr Row Rows[28] = {
    {51, 1445},  {91, 1447},  {112, 1449}, {77, 1451},  {29, 1453},  {94, 1455},  {81, 1457},
    {14, 1459},  {122, 1461}, {132, 1463}, {82, 1465},  {96, 1475},  {187, 1478}, {267, 1480},
    {266, 1482}, {194, 1497}, {241, 1499}, {225, 1501}, {249, 1503}, {197, 1505}, {218, 1507},
    {189, 1509}, {211, 1511}, {271, 1513}, {177, 1515}, {168, 1517}, {214, 1519}, {264, 1495}};
inline constexpr const char *Form = "Setup";
inline constexpr const char *PlatformForm = "Platform Configuration";
inline constexpr UINT16 VariantSetItem = 1445;   // on Form
inline constexpr UINT16 VariantClearItem = 1516; // on PlatformForm
} // namespace Setup

// SMBIOS structures removed on the flagged variant, instance 1 of each.
namespace Smbios {
inline constexpr UINT8 SystemSlots = 9;
inline constexpr UINT8 AdditionalInformation = 40;
inline constexpr UINT8 Instance = 1;
inline constexpr unsigned HandleOffset = 2; // UINT16 in the structure header
} // namespace Smbios

// Power-management controller: the ACPI registers, reached from the
// configuration base (token 107) and never through the register-access protocol.
namespace Acpi {
inline constexpr UINT8 PmcBus = 0, PmcDevice = 31, PmcFunction = 2;
inline constexpr UINT16 BaseRegister = 0x40;    // 16 bits
inline constexpr UINT16 ControlRegister = 0x44; // 8 bits
inline constexpr UINT64 BaseOffset = 0xFA040;   // from the configuration base
inline constexpr UINT64 ControlOffset = 0xFA044;
inline constexpr UINT8 DecodeEnable = 0x80;
inline constexpr UINT16 DefaultIoBase = 0x0500;
} // namespace Acpi

// The uplink speed check and the reset it may make.
namespace Uplink {
inline constexpr UINT8 Bus = 0x17, Device = 0, Function = 0;
inline constexpr UINT16 LinkStatusRegister = 0xA2;
inline constexpr UINT8 ResetSpeedCode = 2; // low four bits
inline constexpr UINT16 ResetPort = 0xCF9;
inline constexpr UINT8 HardReset = 0x06;
} // namespace Uplink

// The onboard network functions and the bridge above them.
namespace Lan {
inline constexpr UINT16 VendorDeviceRegister = 0x00;
inline constexpr UINT16 CommandRegister = 0x04;
inline constexpr UINT16 CommandDecodeBits = 0x0006; // memory space, bus master
inline constexpr UINT16 Bar0Register = 0x10;
inline constexpr UINT16 Bar1Register = 0x14;
inline constexpr UINT16 SecondaryBusRegister = 0x19;
inline constexpr UINT16 SubordinateBusRegister = 0x1A;
inline constexpr UINT64 MacLowOffset = 0x1E4440;  // 4 bytes copied
inline constexpr UINT64 MacHighOffset = 0x1E44C0; // 2 bytes copied
inline constexpr unsigned FirstRecordOffset = 3;  // into the first buffer
inline constexpr unsigned RecordSize = 7;
} // namespace Lan

// The register-access protocol's request record.
namespace RegisterRequest {
inline constexpr UINT32 PciConfigClass = 0x00000200; // word 2
} // namespace RegisterRequest

// Table positions (0-based, pointer-sized entries) of the members called or published.
namespace Position {
inline constexpr unsigned PcdGet8 = 1, PcdGet32 = 3, PcdGet64 = 4;
inline constexpr unsigned GetRegisterAddress = 3;
inline constexpr unsigned HideItem = 0;
inline constexpr unsigned DeleteStructure = 6, ReadStructureByType = 8;
inline constexpr unsigned GetOnboardLanAddresses = 4, EmptyEntry = 3;
inline constexpr unsigned BoardServicesCells = 11; // 8 entries and 3 null cells
} // namespace Position

// Event and installation constants of the calls the driver makes.
namespace Event {
inline constexpr UINT32 NotifySignal = 0x00000200;
inline constexpr UINTN TplCallback = 8;
} // namespace Event

} // namespace Facts

#include "BoardConfig.h"

#include "Kit/DriverTokens.h"

#include <BoardFacts.h>

namespace {

constexpr UINT32 Bdf(const Facts::Board::Location &At) {
  return static_cast<UINT32>(At.Bus << 8 | At.Device << 3 | At.Function);
}

// Bus set 1 carries the expander's bus in byte 2 (and a decoy in byte 1 of
// set 2); the LAN locators use either no bus set (the root port on bus 0) or
// that byte of set 1 (the expander's port, named on bus 0 and rebased).
constexpr Facts::Board::Location RootPort = Facts::Board::LanPorts[0];
constexpr Facts::Board::Location ExpanderPort = Facts::Board::LanPorts[1];
constexpr UINT32 ExpanderByte = 2;
constexpr UINT32 LanBelowRootPort = Bdf(RootPort); // selector 0: no bus set
constexpr UINT32 LanBelowExpanderPort = 1u << Facts::Locator::SelectorShift |
                                        ExpanderByte << Facts::Locator::IndexShift |
                                        Bdf({0, ExpanderPort.Device, ExpanderPort.Function});
constexpr UINT64 BusSets[4] = {static_cast<UINT64>(ExpanderPort.Bus) << (8 * ExpanderByte),
                               0x0000000000000100, 0, 0};
static_assert(RootPort.Bus == 0, "the locator without a bus set names a bridge on bus 0");

// In the facts file's order, under its names: the first is the default.
const BoardConfig Configs[] = {
    {Facts::Board::Configurations[0],
     "variant flag set, every resource present, LAN below 00:03.0",
     1,
     LanBelowRootPort,
     {BusSets[0], BusSets[1], BusSets[2], BusSets[3]},
     0,
     0},
    {Facts::Board::Configurations[1],
     "variant flag clear, ten resources absent, LAN below 17:02.0 (bus set 1)",
     0,
     LanBelowExpanderPort,
     {BusSets[0], BusSets[1], BusSets[2], BusSets[3]},
     0,
     1},
    {Facts::Board::Configurations[2],
     "as variant-set, but the uplink 17:00.0 reports link speed code 2",
     1,
     LanBelowRootPort,
     {BusSets[0], BusSets[1], BusSets[2], BusSets[3]},
     0x12,
     0},
};
static_assert(sizeof(Configs) / sizeof(Configs[0]) ==
              sizeof(Facts::Board::Configurations) / sizeof(Facts::Board::Configurations[0]));

// Resource locators, one pair (per configuration column) for each setup-item
// row, in the rows' order: 0 and the marker mean absent. The LAN locator's row
// (token 96) is not set from here: it comes from the configuration.
constexpr UINT32 Absent = Facts::Token::AbsentMarker;
constexpr UINT32 Resources[ResourceLocatorCount][2] = {
    {0x00000001, 0x00000001}, {0x00000002, 0x00000002}, {0x00000103, 0},
    {0x00000004, 0x88888889}, {0x00000005, 0x08888888}, {0x00000106, Absent},
    {0x00000007, 0x00000007}, {0x00000108, 0},          {0x00000009, 0x00000009},
    {0x0000000A, 0x0000000A}, {0x0000000B, 0x0000000B}, {0, 0},
    {0x0000010C, Absent},     {0x0000010D, 0},          {0x0000000E, 0x0000000E},
    {0x0000000F, 0x0000000F}, {0x00000010, 0xFFFFFFFF}, {0x00000111, Absent},
    {0x00000012, 0x00000012}, {0x00000013, 0x00000013}, {0x00000014, 0x00000014},
    {0x00000115, 0},          {0x00000016, 0x88880000}, {0x00000117, Absent},
    {0x00000018, 0x00000018}, {0x00000119, 0},          {0x0000001A, 0x0000001A},
    {0x0000011B, Absent},
};

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

} // namespace

const BoardConfig &DefaultBoardConfig() { return Configs[0]; }

const BoardConfig *FindBoardConfig(const char *Text) {
  while (IsBlank(*Text)) {
    Text++;
  }
  UINTN Length = 0;
  while (Text[Length] != 0 && !IsBlank(Text[Length])) {
    Length++;
  }
  for (const BoardConfig &C : Configs) {
    UINTN I = 0;
    while (I < Length && C.Name[I] == Text[I]) {
      I++;
    }
    if (I == Length && C.Name[I] == 0) {
      return &C;
    }
  }
  return nullptr;
}

void SetBoardTokens(const BoardConfig &Config, UINT64 EcamBase) {
  UINT32 Locators[ResourceLocatorCount];
  for (UINTN Row = 0; Row < ResourceLocatorCount; Row++) {
    Locators[Row] = Resources[Row][Config.ResourceColumn];
  }
  SetDriverTokens(EcamBase,
                  {Locators,
                   Config.LanLocator,
                   {Config.BusSets[0], Config.BusSets[1], Config.BusSets[2], Config.BusSets[3]},
                   Config.VariantFlag});
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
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

constexpr bool SameText(const char *A, const char *B) {
  while (*A != 0 && *A == *B) {
    A++;
    B++;
  }
  return *A == *B;
}

// The column of the setup rows the facts give configuration Index.
constexpr UINT8 ColumnOf(UINTN Index) {
  const char *Column = Facts::Board::ConfigurationLocators[Index];
  return SameText(Column, "BoardSet") ? 0 : SameText(Column, "BoardClear") ? 1 : 0xFF;
}

// In the facts file's order, under its names and meanings: the first is the
// default.
const BoardConfig Configs[] = {
    {Facts::Board::Configurations[0],
     Facts::Board::ConfigurationMeanings[0],
     1,
     LanBelowRootPort,
     {BusSets[0], BusSets[1], BusSets[2], BusSets[3]},
     0,
     ColumnOf(0)},
    {Facts::Board::Configurations[1],
     Facts::Board::ConfigurationMeanings[1],
     0,
     LanBelowExpanderPort,
     {BusSets[0], BusSets[1], BusSets[2], BusSets[3]},
     0,
     ColumnOf(1)},
    {Facts::Board::Configurations[2],
     Facts::Board::ConfigurationMeanings[2],
     1,
     LanBelowRootPort,
     {BusSets[0], BusSets[1], BusSets[2], BusSets[3]},
     0x12,
     ColumnOf(2)},
};
template <typename T, UINTN N> constexpr UINTN CountOf(const T (&)[N]) { return N; }
// Every configuration's column, however many the facts list: one the board does not keep
// would index past the end of Resources[] below.
constexpr bool EveryColumnKnown() {
  for (UINTN I = 0; I < CountOf(Facts::Board::ConfigurationLocators); I++) {
    if (ColumnOf(I) == 0xFF) {
      return false;
    }
  }
  return true;
}
static_assert(EveryColumnKnown(),
              "Facts/BoardFacts.json: each entry of Board.ConfigurationLocators names BoardSet or "
              "BoardClear, the columns Resources[] in Board/PlatformDxe/BoardConfig.cpp keeps");
static_assert(CountOf(Configs) == CountOf(Facts::Board::Configurations),
              "Board/PlatformDxe/BoardConfig.cpp (Configs) and Facts/BoardFacts.json "
              "(Board.Configurations) differ in configurations");
static_assert(CountOf(Facts::Board::ConfigurationMeanings) ==
                      CountOf(Facts::Board::Configurations) &&
                  CountOf(Facts::Board::ConfigurationLocators) ==
                      CountOf(Facts::Board::Configurations),
              "Facts/BoardFacts.json: Board.ConfigurationMeanings and ConfigurationLocators "
              "hold one entry per name of Board.Configurations");

// The setup rows' resource locators on the board, one column per
// configuration's ResourceColumn.
constexpr ResourceLocatorColumn Resources[] = {ResourceLocatorsOf(&Facts::Setup::Row::BoardSet),
                                               ResourceLocatorsOf(&Facts::Setup::Row::BoardClear)};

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

UINTN AbsentResources(const BoardConfig &Config) {
  UINTN Absent = 0;
  for (UINTN Row = 0; Row < ResourceLocatorCount; Row++) {
    const UINT32 Locator = Resources[Config.ResourceColumn].Values[Row];
    Absent += Facts::Setup::Rows[Row].Token != Facts::Token::LanBridgeLocator &&
              (Locator == 0 || Locator == Facts::Token::AbsentMarker);
  }
  return Absent;
}

void SetBoardTokens(const BoardConfig &Config, UINT64 EcamBase) {
  SetDriverTokens(EcamBase,
                  {Resources[Config.ResourceColumn].Values,
                   Config.LanLocator,
                   {Config.BusSets[0], Config.BusSets[1], Config.BusSets[2], Config.BusSets[3]},
                   Config.VariantFlag});
}

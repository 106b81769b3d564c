// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board's configurations: the configuration-database values that the
// board services driver is given, chosen at power-on by name.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <BoardFacts.h>

struct BoardConfig {
  const char *Name;
  const char *Meaning; // the facts' words for it
  UINT8 VariantFlag;
  UINT32 LanLocator; // also the resource locator of the LAN's setup item
  UINT64 BusSets[4];
  UINT8 UplinkLinkStatus; // 0: the root port's own register; else what the board answers
  UINT8 ResourceColumn;   // the setup rows' locators: 0 BoardSet, 1 BoardClear
};

// The resources the setup rows stand for, the LAN's row left out.
inline constexpr UINTN BoardResourceCount =
    sizeof(Facts::Setup::Rows) / sizeof(Facts::Setup::Rows[0]) - 1;

// How many setup rows' resources are absent on the board in Config (the LAN's
// row, whose locator names a bridge, never is).
UINTN AbsentResources(const BoardConfig &Config);

// The firmware configuration item that names the configuration.
inline constexpr const char *BoardConfigItem = Facts::Board::ConfigItem;

const BoardConfig &DefaultBoardConfig();

// The configuration called Text (surrounding blanks ignored), or null.
const BoardConfig *FindBoardConfig(const char *Text);

// Loads Config's values into the board's configuration-token database.
void SetBoardTokens(const BoardConfig &Config, UINT64 EcamBase);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The setup items hidden when the configuration-token database marks their resource
// absent: one row per resource, in the order the requests go out. The count
// follows the table, so a new row is this one line.
#pragma once
#include <Uefi/UefiBaseType.h>

// One row packed into 16 bits to keep the image small: the token in bits 0-8,
// the item's distance from the first setup item in bits 9-15.
void RowDoesNotFit();
struct SetupItemRow {
  static constexpr UINT16 FirstItem = 1445;
  UINT16 Packed;
  consteval SetupItemRow(UINT16 TokenNumber, UINT16 Item)
      : Packed(static_cast<UINT16>(TokenNumber | ((Item - FirstItem) << 9))) {
    if (TokenNumber > 0x1FF || Item < FirstItem || Item - FirstItem > 0x7F) {
      RowDoesNotFit(); // not constexpr: a row that does not fit fails to compile
    }
  }
  constexpr UINT16 Token() const { return Packed & 0x1FF; }
  constexpr UINT16 ItemId() const { return static_cast<UINT16>(FirstItem + (Packed >> 9)); }
};

inline constexpr SetupItemRow SetupItemTable[] = {
    {51, 1445},  {91, 1447},  {112, 1449}, {77, 1451},  {29, 1453},  {94, 1455},  {81, 1457},
    {14, 1459},  {122, 1461}, {132, 1463}, {82, 1465},  {96, 1475},  {187, 1478}, {267, 1480},
    {266, 1482}, {194, 1497}, {241, 1499}, {225, 1501}, {249, 1503}, {197, 1505}, {218, 1507},
    {189, 1509}, {211, 1511}, {271, 1513}, {177, 1515}, {168, 1517}, {214, 1519}, {264, 1495},
};
inline constexpr UINTN SetupItemCount = sizeof(SetupItemTable) / sizeof(SetupItemTable[0]);

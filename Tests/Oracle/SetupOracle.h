// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The setup-item pass: which items the driver asks to hide, and the tokens it
// reads, for the locator values the board gives and its variant flag.
#pragma once
#include "OracleTypes.h"

#include <BoardFacts.h>

namespace Oracle {

inline constexpr UINTN SetupRows = sizeof(Facts::Setup::Rows) / sizeof(Facts::Setup::Rows[0]);

struct HideRequest {
  const char *Form;
  UINT16 Item;
};

struct SetupPass {
  HideRequest Requests[SetupRows + 1]; // absent rows in table order, then the variant item
  UINTN RequestCount;
  TokenRead Reads[SetupRows + 1]; // every locator, then the variant flag
  UINTN ReadCount;
};

// A locator value that marks its resource absent.
bool LocatorAbsent(UINT32 Value);

// One pass of the notification. LookUp is the status of the setup-item
// protocol's look-up; Locators are the values of the rows' tokens, in table
// order. A failed look-up makes a pass without requests or reads.
SetupPass ExpectedSetupPass(EFI_STATUS LookUp, const UINT32 (&Locators)[SetupRows],
                            UINT8 VariantFlag);

// Form names compared as the zero-terminated strings they are.
bool SameForm(const char *Have, const char *Want);

} // namespace Oracle

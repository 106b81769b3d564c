// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The line checker every dump goes through before libpci reads it: `lspci
// -xxx`/`-xxxx` output exactly, or the first line that is not is refused with
// what was expected there. A dump is function headers (an optional domain of
// 4 to 8 digits, a 2-digit bus, a device up to 1f, a function up to 7, then its
// description), each followed by rows of a 2- or 3-digit offset and 16 hex
// bytes, contiguous from 00, ending after 0x40, 0x100 or 0x1000 bytes; blank
// lines between functions; CR LF line ends too. Between a header and its
// first row, lines that begin with a tab or a blank (what `lspci -v`, `-vv`,
// `-vvv` decode) are passed over, and so are libpci's own `pcilib: ` lines
// anywhere (`lspci 2>&1`), as libpci passes over them.
#pragma once
#include "PciLocation.h"

#include <Uefi/UefiBaseType.h>

#include <string>

#include <vector>

namespace BoardCheck {

struct CheckedFunction {
  UINT32 Domain; // as lspci prints it: 4 hex digits or more (`10000:e0:17.0`)
  PciLocation At;
  unsigned Line; // of its header
  std::vector<UINT8> Bytes;
};

// The limits of a dump: well above any machine's (a function of `lspci
// -xxxx` is 257 lines of at most 54 bytes, some 14 KiB; a large server has a
// few hundred functions).
constexpr size_t DumpFileLimit = 64u << 20;
constexpr size_t DumpLineLimit = 1024;

// Every function of the dump, in its order; throws BadInput.
std::vector<CheckedFunction> CheckDump(const std::string &Path);

} // namespace BoardCheck

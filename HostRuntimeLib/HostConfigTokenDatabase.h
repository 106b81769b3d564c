// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The configuration-token database behind PCD_PROTOCOL. A token exists only once it
// is set, at one width; reading an unset token, or reading at another width,
// is a fault. Every read is logged with its width.
// Its firmware twin, on the emulated board: Board/Kit/ConfigTokenDatabase.
#pragma once
#include <Protocol/Pcd.h>

#include <functional>
#include <map>
#include <vector>

namespace Host {

struct PcdRead {
  UINTN Token;
  UINT8 Width; // in bits
};

class HostConfigTokenDatabase {
public:
  HostConfigTokenDatabase();
  HostConfigTokenDatabase(const HostConfigTokenDatabase &) = delete;
  HostConfigTokenDatabase &operator=(const HostConfigTokenDatabase &) = delete;

  VOID Set8(UINTN Token, UINT8 Value) { Tokens[Token] = {8, Value}; }
  VOID Set32(UINTN Token, UINT32 Value) { Tokens[Token] = {32, Value}; }
  VOID Set64(UINTN Token, UINT64 Value) { Tokens[Token] = {64, Value}; }

  PCD_PROTOCOL *Protocol() { return &Table; }
  UINT64 Read(UINTN Token, UINT8 Width); // what the protocol's getters call

  // When set, answers every read instead of the tokens set above (board-check
  // answers from a token file and reports what is missing).
  std::function<UINT64(UINTN Token, UINT8 Width)> Answer;

  const std::vector<PcdRead> &Reads() const { return Log; }
  UINTN ReadCount(UINTN Token) const;
  UINTN ReadCount(UINTN Token, UINT8 Width) const;

private:
  struct Entry {
    UINT8 Width;
    UINT64 Value;
  };
  std::map<UINTN, Entry> Tokens;
  std::vector<PcdRead> Log;
  PCD_PROTOCOL Table{};
};

} // namespace Host

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The board as board-check reads it: configuration space as the board
// services driver will see it (through the register-access protocol's
// mapping, overrides included), written the way `lspci -xxxx` writes it, and
// the token values the board answers, as `token = value` lines.
#include "Kit/ConfigTokenDatabase.h"
#include "Kit/RegisterAccessPlatform.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

namespace {

constexpr UINT32 PciStatus = 0x06;
constexpr UINT16 StatusCapabilities = 0x10;
constexpr UINT32 PciHeaderType = 0x0E;
constexpr UINT32 PciCapabilities = 0x34;
constexpr UINT8 ExpressCapability = 0x10;

UINT8 Byte(PciLocation At, UINT32 Register) {
  return *reinterpret_cast<volatile UINT8 *>(
      RegisterAccessAddressOf(RegisterWord0(At.Bus, At.Device, At.Function, Register)));
}

UINT16 Word(PciLocation At, UINT32 Register) {
  return static_cast<UINT16>(Byte(At, Register) | Byte(At, Register + 1) << 8);
}

// lspci shows the extended space of PCI Express functions only.
UINT32 SpaceSize(PciLocation At) {
  if ((Word(At, PciStatus) & StatusCapabilities) == 0) {
    return 256;
  }
  UINT8 Next = Byte(At, PciCapabilities) & 0xFC;
  for (UINTN Guard = 0; Next != 0 && Guard < 48; Guard++) {
    if (Byte(At, Next) == ExpressCapability) {
      return 4096;
    }
    Next = Byte(At, Next + 1U) & 0xFC;
  }
  return 256;
}

char Hex(UINT32 Nibble) { return "0123456789abcdef"[Nibble & 0xF]; }

void DumpFunction(PciLocation At) {
  Log("lspci: %02x:%02x.%u Class %04x: Device %04x:%04x", At.Bus, At.Device, At.Function,
      Word(At, 0x0A), Word(At, 0x00), Word(At, 0x02));
  const UINT32 Size = SpaceSize(At);
  for (UINT32 Row = 0; Row < Size; Row += 16) {
    char Line[16 * 3 + 1];
    for (UINT32 I = 0; I < 16; I++) {
      const UINT8 B = Byte(At, Row + I);
      Line[I * 3] = ' ';
      Line[I * 3 + 1] = Hex(B >> 4);
      Line[I * 3 + 2] = Hex(B);
    }
    Line[sizeof(Line) - 1] = 0;
    Log("lspci: %02x:%s", Row, Line);
  }
  Log("lspci: ");
}

void LogToken(UINTN Token, UINT8 Width, UINT64 Value) {
  (void)Width; // the driver's reads give the widths
  Log("tokens: %lu = 0x%lx", Token, Value);
}

} // namespace

void DumpBoardForCheck() {
  ConfigTokenEach(LogToken);
  for (UINT32 Bus = 0; Bus < 256; Bus++) {
    for (UINT8 Device = 0; Device < 32; Device++) {
      const PciLocation First = {static_cast<UINT8>(Bus), Device, 0};
      if (Word(First, 0) == 0xFFFF) {
        continue;
      }
      const UINT8 Functions = (Byte(First, PciHeaderType) & 0x80) != 0 ? 8 : 1;
      for (UINT8 Function = 0; Function < Functions; Function++) {
        const PciLocation At = {static_cast<UINT8>(Bus), Device, Function};
        if (Word(At, 0) != 0xFFFF) {
          DumpFunction(At);
        }
      }
    }
  }
}

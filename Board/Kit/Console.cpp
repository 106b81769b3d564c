// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Console.h"

#include "PortIo.h"

namespace {

constexpr UINT16 Com1 = 0x3F8;
constexpr UINT16 LineStatus = Com1 + 5;
constexpr UINT8 TransmitEmpty = 0x20;

void PutChar(char C) {
  if (C == '\n') {
    PutChar('\r');
  }
  // The wait is bounded: a port that never reports an empty transmitter slows output but cannot
  // hang it, and the byte is written either way.
  for (UINTN Spin = 0; Spin < 100000 && (In8(LineStatus) & TransmitEmpty) == 0; Spin++) {
  }
  Out8(Com1, static_cast<UINT8>(C));
}

void PutNumber(UINT64 Value, unsigned Base, unsigned Width, char Pad) {
  // Room for any 64-bit value in the bases used here: at most 20 decimal or 16 hexadecimal digits.
  char Digits[24];
  unsigned N = 0;
  do {
    const unsigned D = static_cast<unsigned>(Value % Base);
    Digits[N++] = static_cast<char>(D < 10 ? '0' + D : 'a' + D - 10);
    Value /= Base;
  } while (Value != 0);
  // Digits are stored lowest first, so padding is appended and the whole is written backwards:
  // 0x2f at width 4 is stored as f, 2, 0, 0 and printed as 002f.
  while (N < Width && N < sizeof(Digits)) {
    Digits[N++] = Pad;
  }
  while (N > 0) {
    PutChar(Digits[--N]);
  }
}

} // namespace

void VPrint(const char *Format, __builtin_va_list Args) {
  for (const char *P = Format; *P != 0; P++) {
    if (*P != '%') {
      PutChar(*P);
      continue;
    }
    P++;
    // Only peeks at the zero; the width loop consumes it, so %02x gives pad '0' and width 2.
    const char Pad = *P == '0' ? '0' : ' ';
    unsigned Width = 0;
    while (*P >= '0' && *P <= '9') {
      Width = Width * 10 + static_cast<unsigned>(*P++ - '0');
    }
    bool Long = false;
    while (*P == 'l') {
      Long = true;
      P++;
    }
    switch (*P) {
    case 's': {
      const char *S = __builtin_va_arg(Args, const char *);
      for (S = S != nullptr ? S : "(null)"; *S != 0; S++) {
        PutChar(*S);
      }
      break;
    }
    case 'c':
      PutChar(static_cast<char>(__builtin_va_arg(Args, int)));
      break;
    case 'd': {
      const INT64 V = Long ? __builtin_va_arg(Args, INT64) : __builtin_va_arg(Args, int);
      if (V < 0) {
        PutChar('-');
      }
      PutNumber(static_cast<UINT64>(V < 0 ? -V : V), 10, Width, Pad);
      break;
    }
    case 'u':
    case 'x': {
      const UINT64 V = Long ? __builtin_va_arg(Args, UINT64) : __builtin_va_arg(Args, unsigned);
      PutNumber(V, *P == 'u' ? 10 : 16, Width, Pad);
      break;
    }
    // The format ended right after a percent sign. Going on would step past the terminator.
    case 0:
      return;
    // Any other character is printed as it is, which is how %% yields one percent sign.
    default:
      PutChar(*P);
    }
  }
}

void Print(const char *Format, ...) {
  __builtin_va_list Args;
  __builtin_va_start(Args, Format);
  VPrint(Format, Args);
  __builtin_va_end(Args);
}

void PrintMac(const UINT8 *Address) {
  Print("%02x:%02x:%02x:%02x:%02x:%02x", Address[0], Address[1], Address[2], Address[3], Address[4],
        Address[5]);
}

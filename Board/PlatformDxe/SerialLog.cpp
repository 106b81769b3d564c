#include "SerialLog.h"

#include "PortIo.h"

namespace {

constexpr UINT16 Com1 = 0x3F8;
constexpr UINT16 Com1LineStatus = Com1 + 5;
constexpr UINT8 TransmitterEmpty = 0x20;

void Put(char C) {
  // Bounded: a port that never drains must not stop the boot.
  for (UINTN Spin = 0; Spin < 100000 && (In8(Com1LineStatus) & TransmitterEmpty) == 0; Spin++) {
  }
  Out8(Com1, static_cast<UINT8>(C));
}

void PutText(const char *Text) {
  for (; *Text != 0; Text++) {
    Put(*Text);
  }
}

void PutNumber(UINT64 Value, UINT32 Base, UINT32 Width, char Pad) {
  char Digits[24];
  UINT32 Count = 0;
  do {
    const UINT32 Digit = static_cast<UINT32>(Value % Base);
    Digits[Count++] = static_cast<char>(Digit < 10 ? '0' + Digit : 'a' + Digit - 10);
    Value /= Base;
  } while (Value != 0);
  for (; Count < Width && Count < sizeof(Digits); Count++) {
    Digits[Count] = Pad;
  }
  while (Count > 0) {
    Put(Digits[--Count]);
  }
}

} // namespace

void Log(const char *Format, ...) {
  __builtin_va_list Args;
  __builtin_va_start(Args, Format);
  PutText(BoardLogPrefix);
  for (const char *P = Format; *P != 0; P++) {
    if (*P != '%') {
      Put(*P);
      continue;
    }
    const char Pad = *++P == '0' ? '0' : ' ';
    UINT32 Width = 0;
    for (; *P >= '0' && *P <= '9'; P++) {
      Width = Width * 10 + static_cast<UINT32>(*P - '0');
    }
    bool Wide = false;
    for (; *P == 'l'; P++) {
      Wide = true;
    }
    if (*P == 's') {
      const char *Text = __builtin_va_arg(Args, const char *);
      PutText(Text != nullptr ? Text : "(null)");
    } else if (*P == 'c') {
      Put(static_cast<char>(__builtin_va_arg(Args, int)));
    } else if (*P == 'u' || *P == 'x') {
      const UINT64 V = Wide ? __builtin_va_arg(Args, UINT64) : __builtin_va_arg(Args, UINT32);
      PutNumber(V, *P == 'u' ? 10 : 16, Width, Pad);
    } else if (*P == 0) {
      break;
    } else {
      Put(*P);
    }
  }
  __builtin_va_end(Args);
  PutText("\r\n");
}

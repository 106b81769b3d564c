// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The line checker of configuration-space dumps: DumpCheck.h says what it accepts.
#include "DumpCheck.h"

#include "BadInput.h"
#include "InputFile.h"
#include "TextFormat.h"

#include <cctype>
#include <map>
#include <optional>

namespace BoardCheck {
namespace {

// Reads a dump line by line and builds one record per PCI function, stopping at the first line
// that breaks the form. Run sorts each line into a blank, a line to pass over, a row or a header;
// Header opens a function, Row appends 16 bytes to it and Close checks that its length is one a
// dump may end at. The flag Open ties these together: while it is set, the last element of
// Functions is the one being filled. Refusals leave by exception, so a caller gets either the
// whole list or nothing.
constexpr size_t RowBytes = 16;

int HexDigit(char C) {
  const unsigned char U = static_cast<unsigned char>(C);
  if (std::isdigit(U)) {
    return C - '0';
  }
  const int Lower = std::tolower(U);
  return Lower >= 'a' && Lower <= 'f' ? Lower - 'a' + 10 : -1;
}

// The hex number of Text[At...] up to the first non-hex character; Digits
// says how many there were.
unsigned HexRun(const std::string &Text, size_t At, size_t *Digits) {
  unsigned Value = 0;
  *Digits = 0;
  // Eight digits fill 32 bits, so the cap keeps Value from overflowing. A ninth hex digit stays
  // unread, and the callers then refuse the line because they find it where a colon, dot or blank
  // must stand.
  while (At + *Digits < Text.size() && *Digits < 8 && HexDigit(Text[At + *Digits]) >= 0) {
    Value = Value << 4 | static_cast<unsigned>(HexDigit(Text[At + *Digits]));
    ++*Digits;
  }
  return Value;
}

bool Blank(const std::string &Line) { return Line.find_first_not_of(" \t") == std::string::npos; }

// What libpci says on standard error, which `lspci 2>&1` mixes among the rows.
bool Diagnostic(const std::string &Line) { return Line.rfind("pcilib: ", 0) == 0; }

// `lspci -v`'s decoded lines: indented with a tab, or with blanks as some copies have them.
bool Decoded(const std::string &Line) { return Line[0] == '\t' || Line[0] == ' '; }

// A row is an offset, a colon and a space; anything else that starts with
// hex digits and a colon is taken for a function header.
bool LooksLikeRow(const std::string &Line) {
  // The character after the colon decides: `10: 86 80` has a blank there and is a row, `00:1f.3
  // SMBus` has a digit and goes to Header.
  size_t Digits;
  HexRun(Line, 0, &Digits);
  return Digits > 0 && Line.size() > Digits + 1 && Line[Digits] == ':' && Line[Digits + 1] == ' ';
}

constexpr const char *HeaderForm =
    "a function header (`BB:DD.F` or `DDDD:BB:DD.F`, then its description)";

class Checker {
public:
  explicit Checker(const std::string &Path) : In(Path, {DumpFileLimit, DumpLineLimit, "a dump"}) {}

  std::vector<CheckedFunction> Run() {
    std::string Line;
    while (In.Next(&Line)) {
      // Blank must come first: Decoded reads Line[0], which needs a line that is not empty.
      if (Blank(Line)) {
        Close("a blank line");
      } else if (Diagnostic(Line) || (Decoded(Line) && Open && Functions.back().Bytes.empty())) {
        continue; // libpci passes over both
      } else if (LooksLikeRow(Line)) {
        Row(Line);
      } else {
        Header(Line);
      }
    }
    Close("the end of the file", In.LineNumber());
    // Functions is a member, so a plain return would copy it. The move leaves the Checker spent,
    // which is fine for a Run called once on a temporary.
    return std::move(Functions);
  }

private:
  [[noreturn]] void Refuse(const std::string &What, unsigned Line = 0) {
    Reject(In.Path(), Line != 0 ? Line : In.LineNumber(), What);
  }

  std::string Name(const CheckedFunction &F) const {
    return F.Domain != 0 ? TextFormat("%04x:", F.Domain) + ToString(F.At) : ToString(F.At);
  }

  std::string ExpectedRow() const {
    const CheckedFunction &F = Functions.back();
    return TextFormat("row 0x%02zx of %s (`%02zx: ` and 16 hex bytes)", F.Bytes.size(),
                      Name(F).c_str(), F.Bytes.size());
  }

  // The open function ends here (Found says with what).
  void Close(const char *Found, unsigned Line = 0) {
    if (!Open) {
      return;
    }
    // Functions.back() is still the function just closed. With Open cleared, a second blank line
    // does nothing, and a row after a blank line is refused by Row.
    Open = false;
    const CheckedFunction &F = Functions.back();
    const size_t Length = F.Bytes.size();
    // 64 bytes is a well-formed end but too little to use, so it gets its own message, placed at
    // the function's header instead of at the line that ended it.
    if (Length == 0x40) {
      Refuse(Name(F) + ": configuration space truncated (64 bytes readable; `lspci -xxx` gives "
                       "256, `-xxxx` 4096, both run as root)",
             F.Line);
    }
    if (Length != 0x100 && Length != 0x1000) {
      Refuse(TextFormat("expected %s, found %s: a function's configuration space ends after "
                        "0x40, 0x100 or 0x1000 bytes (is the dump cut short?)",
                        ExpectedRow().c_str(), Found),
             Line);
    }
  }

  void Header(const std::string &Line) {
    // [DDDD:]BB:DD.F, then the end of the line or a blank and the description.
    size_t Digits[4] = {};
    unsigned Value[4] = {};
    size_t At = 0;
    int Groups = 0;
    // Reads up to three groups that end in a colon and stops at the first that does not, leaving
    // Groups as the index of the device. For `00:1f.3` that is 1, with the bus in Value[0]; for
    // `10000:e0:17.0` it is 2, with the domain in Value[0] and the bus in Value[1]. The function's
    // digit goes into the slot after the device.
    for (; Groups < 3; Groups++) {
      Value[Groups] = HexRun(Line, At, &Digits[Groups]);
      At += Digits[Groups];
      if (Digits[Groups] == 0 || At >= Line.size() || Line[At] != ':') {
        break;
      }
      At++;
    }
    const bool Dotted =
        Groups >= 1 && Groups <= 2 && Digits[Groups] > 0 && At < Line.size() && Line[At] == '.';
    std::optional<unsigned> Function;
    if (Dotted) {
      Value[Groups + 1] = HexRun(Line, At + 1, &Digits[Groups + 1]);
      const size_t End = At + 1 + Digits[Groups + 1];
      // One digit, then a blank or the end of the line: `00:1f.30` leaves Function empty and is
      // refused below.
      if (Digits[Groups + 1] == 1 &&
          (End == Line.size() || Line[End] == ' ' || Line[End] == '\t')) {
        Function = Value[Groups + 1];
      }
    }
    if (!Function) {
      Refuse(Expected() + ", found `" + Excerpt(Line) + "`");
    }
    const bool HasDomain = Groups == 2;
    const size_t BusGroup = HasDomain ? 1 : 0;
    // lspci prints a domain with %04x: four digits, more only without a leading zero.
    if (HasDomain && (Digits[0] < 4 || (Digits[0] > 4 && Line[0] == '0'))) {
      Refuse("expected a domain as lspci prints it (4 hex digits, more without a leading zero) "
             "in the function header, found `" +
             Excerpt(Line) + "`");
    }
    if (Digits[BusGroup] != 2) {
      Refuse("expected a 2-digit bus in the function header, found `" + Excerpt(Line) + "`");
    }
    if (Digits[BusGroup + 1] != 2 || Value[BusGroup + 1] > 0x1F) {
      Refuse("expected a 2-digit device from 00 to 1f in the function header, found `" +
             Excerpt(Line) + "`");
    }
    if (*Function > 7) {
      Refuse("expected a function from 0 to 7 in the function header, found `" + Excerpt(Line) +
             "`");
    }
    // The function before is closed once this header is known to be good and before the new one is
    // added, since Close looks at Functions.back().
    Close("the next function header");
    CheckedFunction F{HasDomain ? Value[0] : 0u,
                      {static_cast<UINT8>(Value[BusGroup]), static_cast<UINT8>(Value[BusGroup + 1]),
                       static_cast<UINT8>(*Function)},
                      In.LineNumber(),
                      {}};
    // insert leaves an existing entry alone, so on a duplicate First still holds the line of the
    // earlier header for the message.
    const auto [First, New] = Seen.insert({{F.Domain, F.At}, F.Line});
    if (!New) {
      Refuse(TextFormat("%04x:%s is given a second time (first at line %u)", F.Domain,
                        ToString(F.At).c_str(), First->second));
    }
    F.Bytes.reserve(0x100);
    Functions.push_back(std::move(F));
    Open = true;
  }

  void Row(const std::string &Line) {
    if (!Open) {
      Refuse(std::string("expected ") + HeaderForm + " before its rows, found `" + Excerpt(Line) +
             "`");
    }
    CheckedFunction &F = Functions.back();
    size_t Digits;
    const unsigned Offset = HexRun(Line, 0, &Digits);
    // Tested before the offset, because a full function has no next row that ExpectedRow could
    // name.
    if (F.Bytes.size() == 0x1000) {
      Refuse(TextFormat("expected a blank line or the next function header: %s ends after 0x1000 "
                        "bytes, found `%s`",
                        Name(F).c_str(), Excerpt(Line).c_str()));
    }
    // The offset must equal the number of bytes held so far, so rows cannot be skipped, repeated
    // or swapped: after rows 00 and 10 the size is 0x20 and just 20 is taken.
    if ((Digits != 2 && Digits != 3) || Offset != F.Bytes.size()) {
      Refuse("expected " + ExpectedRow() + ", found `" + Excerpt(Line) + "`");
    }
    // Exactly 16 bytes, each a blank and two hex digits; blanks may end the line.
    size_t At = Digits + 1;
    UINT8 Bytes[RowBytes];
    size_t Count = 0;
    // At stands on the blank before a byte. The test of the character after the two digits keeps
    // `863` from being read as 86; the loop stops there and the rest of the line is refused.
    while (At + 2 < Line.size() && Line[At] == ' ' && HexDigit(Line[At + 1]) >= 0 &&
           HexDigit(Line[At + 2]) >= 0 &&
           (At + 3 == Line.size() || Line[At + 3] == ' ' || Line[At + 3] == '\t')) {
      // Checked before the store, so a seventeenth byte is refused instead of written past the end
      // of Bytes.
      if (Count == RowBytes) {
        Refuse(TextFormat("expected 16 hex bytes in row 0x%02x, found more", Offset));
      }
      Bytes[Count++] = static_cast<UINT8>(HexDigit(Line[At + 1]) << 4 | HexDigit(Line[At + 2]));
      At += 3;
    }
    if (!Blank(Line.substr(At))) {
      Refuse(TextFormat("expected 16 hex bytes (two digits each, one blank between) in row "
                        "0x%02x, found `%s` after %zu of them",
                        Offset, Excerpt(Line.substr(At)).c_str(), Count));
    }
    if (Count != RowBytes) {
      Refuse(TextFormat("expected 16 hex bytes in row 0x%02x, found %zu", Offset, Count));
    }
    F.Bytes.insert(F.Bytes.end(), Bytes, Bytes + RowBytes);
  }

  // What may stand where a line was not understood.
  std::string Expected() const {
    if (!Open) {
      return std::string("expected ") + HeaderForm;
    }
    const size_t Length = Functions.back().Bytes.size();
    // 0x40 is left out although Close knows it, because a function that ends there is refused
    // anyway. At 0x100 both the next row and an end are offered, at 0x1000 just an end.
    const bool MayEnd = Length == 0x100 || Length == 0x1000;
    return "expected " + (Length < 0x1000 ? ExpectedRow() : std::string()) +
           (MayEnd ? std::string(Length < 0x1000 ? ", " : "") + "a blank line or " + HeaderForm
                   : std::string());
  }

  InputFile In;
  std::vector<CheckedFunction> Functions;
  // Keyed by domain and location, with the header's line as the value, so the same address in two
  // domains is not a duplicate.
  std::map<std::pair<UINT32, PciLocation>, unsigned> Seen;
  bool Open = false;
};

} // namespace

std::vector<CheckedFunction> CheckDump(const std::string &Path) { return Checker(Path).Run(); }

} // namespace BoardCheck

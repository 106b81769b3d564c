// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The strict reader of a board-check report: JsonRead.h says what it accepts.
#include "JsonRead.h"

#include "BadInput.h"
#include "InputFile.h"
#include "JsonText.h"
#include "TextFormat.h"

#include <cstring>
#include <unordered_set>

namespace BoardCheck {
namespace {

// Turns a JSON text into a tree of JsonValue by recursive descent, then lets callers walk the tree
// with checks. Parser moves one cursor, At, through the text, and Line follows it for the
// messages; the first mistake ends the parse by exception. Value calls itself for arrays and
// objects, and strings pass through ReportString, which undoes the report's own escaping when
// asked to. JsonPath wraps a value with the file and the path to it, so that a wrong type or a
// missing member is refused by name and line.
constexpr unsigned DepthLimit = 32;

class Parser {
public:
  Parser(const std::string &File, std::string Text, bool ReportStrings)
      : File(File), Text(std::move(Text)), ReportStrings(ReportStrings) {}

  JsonValue Document() {
    JsonValue V = Value(0);
    Blank();
    if (At != Text.size()) {
      Fail("expected the end of the document after its one value");
    }
    return V;
  }

private:
  [[noreturn]] void Fail(const std::string &What) {
    // At the end, the last line: the one after the final line end does not exist.
    const bool PastLast = At >= Text.size() && Line > 1 && Text.back() == '\n';
    Reject(
        File, PastLast ? Line - 1 : Line,
        What + ", found " +
            (At >= Text.size() ? "the end of the file" : "`" + Excerpt(Text.substr(At, 40)) + "`"));
  }

  void Blank() {
    while (At < Text.size() &&
           (Text[At] == ' ' || Text[At] == '\t' || Text[At] == '\n' || Text[At] == '\r')) {
      // The one place that counts lines. That is enough, because String refuses a raw line break
      // inside a string.
      Line += Text[At] == '\n' ? 1 : 0;
      At++;
    }
  }

  bool Take(const char *Word) {
    const size_t Length = std::strlen(Word);
    // Moves At just on a match. It does not look at what follows the word: `nullx` gives null, and
    // the caller then refuses the `x`.
    if (Text.compare(At, Length, Word, Length) == 0) {
      At += Length;
      return true;
    }
    return false;
  }

  JsonValue Value(unsigned Depth) {
    // Bounds the recursion, and so the stack, for deeply nested input. The outermost value has
    // depth 0, so in `[[1]]` the number is at depth 2.
    if (Depth > DepthLimit) {
      Fail(TextFormat("nesting deeper than %u", DepthLimit));
    }
    Blank();
    JsonValue V;
    // Taken after the blanks, so it is the line the value starts on, which JsonPath reports later.
    V.Line = Line;
    if (At >= Text.size()) {
      Fail("expected a value");
    }
    const char C = Text[At];
    if (Take("null")) {
      V.What = JsonValue::Kind::Null;
    } else if (Take("true")) {
      V.What = JsonValue::Kind::Bool;
      V.Flag = true;
    } else if (Take("false")) {
      V.What = JsonValue::Kind::Bool;
    } else if (C == '"') {
      V.What = JsonValue::Kind::String;
      V.Text = ReportString();
    } else if (C >= '0' && C <= '9') {
      V.What = JsonValue::Kind::Number;
      V.Number = Number();
    } else if (C == '[') {
      V.What = JsonValue::Kind::Array;
      At++;
      Blank();
      if (!Take("]")) {
        do {
          // A comma promises another value: `[1,]` fails here with `expected a value` at the
          // bracket.
          V.Items.push_back(Value(Depth + 1));
          Blank();
        } while (Take(","));
        if (!Take("]")) {
          Fail("expected `,` or `]` in an array");
        }
      }
    } else if (C == '{') {
      V.What = JsonValue::Kind::Object;
      At++;
      Blank();
      if (!Take("}")) {
        std::unordered_set<std::string> Names; // a set: each name found in constant time
        do {
          Blank();
          if (At >= Text.size() || Text[At] != '"') {
            Fail("expected a member name in quotes");
          }
          std::string Key = ReportString();
          if (!Names.insert(Key).second) {
            Fail("member `" + Excerpt(Key) + "` given a second time");
          }
          Blank();
          if (!Take(":")) {
            Fail("expected `:` after a member name");
          }
          // Keys and Items grow together, so the name at an index belongs to the value at the same
          // index. Find relies on this.
          V.Keys.push_back(std::move(Key));
          V.Items.push_back(Value(Depth + 1));
          Blank();
        } while (Take(","));
        if (!Take("}")) {
          Fail("expected `,` or `}` in an object");
        }
      }
    } else {
      Fail("expected a value (null, true, false, a non-negative integer, a string, an array or "
           "an object)");
    }
    return V;
  }

  // A report's strings are bytes made text (JsonText.h): only that one spelling reads back,
  // so that every string accepted is written out again exactly as it was read.
  std::string ReportString() {
    const size_t Start = At;
    std::string Text = String();
    if (!ReportStrings) {
      return Text;
    }
    const std::optional<std::string> Bytes = Unescaped(Text);
    if (!Bytes) {
      // Back to the opening quote, so that the message quotes the whole string and not what
      // follows it.
      At = Start;
      Fail("expected a string as board-check writes one (`\\\\` for a backslash, `\\xNN` for "
           "a byte that is not UTF-8)");
    }
    return *Bytes;
  }

  UINT64 Number() {
    const size_t Start = At;
    UINT64 N = 0;
    while (At < Text.size() && Text[At] >= '0' && Text[At] <= '9') {
      const UINT64 Digit = static_cast<UINT64>(Text[At] - '0');
      // Tests before multiplying, so N cannot wrap. With N at 1844674407370955161 a next digit of
      // 5 gives exactly the largest 64-bit value and passes; for 6 the bound drops to
      // 1844674407370955160 and the number is refused.
      if (N > (~0ull - Digit) / 10) {
        At = Start;
        Fail("expected an integer of at most 64 bits");
      }
      N = N * 10 + Digit;
      At++;
    }
    // A lone `0` passes, `07` does not. A fraction or exponent is caught here so that the message
    // names it, instead of complaining about a missing comma.
    if ((At - Start > 1 && Text[Start] == '0') ||
        (At < Text.size() && (Text[At] == '.' || Text[At] == 'e' || Text[At] == 'E'))) {
      At = Start;
      Fail("expected a non-negative integer without leading zeros, fraction or exponent");
    }
    return N;
  }

  unsigned Hex4() {
    unsigned V = 0;
    for (int I = 0; I < 4; I++, At++) {
      // At the end of the text the NUL is no hex digit, so a cut escape fails without reading past
      // the end.
      const char C = At < Text.size() ? Text[At] : '\0';
      const int D = C >= '0' && C <= '9'   ? C - '0'
                    : C >= 'a' && C <= 'f' ? C - 'a' + 10
                    : C >= 'A' && C <= 'F' ? C - 'A' + 10
                                           : -1;
      if (D < 0) {
        Fail("expected four hex digits after `\\u`");
      }
      V = V << 4 | static_cast<unsigned>(D);
    }
    return V;
  }

  // Appends Code as one to four bytes, the first carrying the high bits and each later one six
  // more: 0x20AC becomes E2 82 AC. The caller has already joined surrogate pairs and refused lone
  // halves and zero.
  void Utf8(unsigned Code, std::string &Out) {
    if (Code < 0x80) {
      Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
      Out += static_cast<char>(0xC0 | Code >> 6);
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Out += static_cast<char>(0xE0 | Code >> 12);
      Out += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Out += static_cast<char>(0xF0 | Code >> 18);
      Out += static_cast<char>(0x80 | (Code >> 12 & 0x3F));
      Out += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }

  std::string String() {
    At++; // the opening quote
    std::string Out;
    for (;;) {
      if (At >= Text.size()) {
        Fail("expected the closing quote of a string");
      }
      const unsigned char C = static_cast<unsigned char>(Text[At]);
      if (C == '"') {
        At++;
        return Out;
      }
      if (C < 0x20) {
        Fail("expected no control character inside a string");
      }
      if (C >= 0x80) {
        const size_t Length = Utf8Length(Text, At);
        // A length of 0 stands for a malformed sequence; it must be refused, since adding 0 to At
        // would loop forever.
        if (Length == 0) {
          Fail("expected valid UTF-8 inside a string");
        }
        Out.append(Text, At, Length);
        At += Length;
        continue;
      }
      if (C != '\\') { // a run of plain ASCII, taken at once
        size_t End = At + 1;
        while (End < Text.size() && Text[End] != '"' && Text[End] != '\\' &&
               static_cast<unsigned char>(Text[End]) >= 0x20 &&
               static_cast<unsigned char>(Text[End]) < 0x80) {
          End++;
        }
        Out.append(Text, At, End - At);
        At = End;
        continue;
      }
      At++;
      const char E = At < Text.size() ? Text[At] : '\0';
      // The two strings run in parallel: `n` is at index 5 in Simple, and Meant has the line feed
      // at index 5. An escape added to one needs its partner at the same place in the other.
      const char *Simple = "\"\\/bfnrt";
      const char *Meant = "\"\\/\b\f\n\r\t";
      if (E != 0 && std::string(Simple).find(E) != std::string::npos) {
        Out += Meant[std::string(Simple).find(E)];
        At++;
      } else if (E == 'u') {
        At++;
        unsigned Code = Hex4();
        if (Code >= 0xD800 && Code < 0xDC00) {
          if (!Take("\\u")) {
            Fail("expected the low half of a surrogate pair");
          }
          const unsigned Low = Hex4();
          if (Low < 0xDC00 || Low >= 0xE000) {
            Fail("expected the low half of a surrogate pair");
          }
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
        } else if (Code >= 0xDC00 && Code < 0xE000) {
          Fail("expected no lone low surrogate");
        }
        if (Code == 0) {
          Fail("expected no NUL character inside a string: a report holds none");
        }
        Utf8(Code, Out);
      } else {
        Fail("expected an escape (`\\\"`, `\\\\`, `\\/`, `\\b`, `\\f`, `\\n`, `\\r`, `\\t`, "
             "`\\uXXXX`)");
      }
    }
  }

  std::string File;
  std::string Text;
  bool ReportStrings;
  size_t At = 0;
  unsigned Line = 1;
};

} // namespace

const char *KindName(JsonValue::Kind Kind) {
  switch (Kind) {
  case JsonValue::Kind::Null:
    return "null";
  case JsonValue::Kind::Bool:
    return "a boolean";
  case JsonValue::Kind::Number:
    return "a number";
  case JsonValue::Kind::String:
    return "a string";
  case JsonValue::Kind::Array:
    return "an array";
  case JsonValue::Kind::Object:
    return "an object";
  }
  return "?";
}

// Gives null when the name is missing, and also for an array or a plain value, whose Keys are
// empty. The pointer is into Items, so it lasts as long as this value stays unchanged.
const JsonValue *JsonValue::Find(const std::string &Key) const {
  for (size_t I = 0; I < Keys.size(); I++) {
    if (Keys[I] == Key) {
      return &Items[I];
    }
  }
  return nullptr;
}

JsonValue ReadJsonFile(const std::string &Path, size_t Limit) {
  // The line limit equals the file limit, so a report written on a single line is accepted.
  InputFile In(Path, {Limit, Limit, "a board-check report"});
  std::string Text, Line;
  while (In.Next(&Line)) {
    // Each line gets an LF back, whether it ended in LF, CR LF or nothing. Line numbers therefore
    // match the file, and the text ends in a line end, which Fail allows for.
    Text += Line + "\n";
  }
  return Parser(Path, std::move(Text), true).Document();
}

JsonValue ParseJson(const std::string &Name, std::string Text) {
  // With false, strings keep their plain JSON meaning and the report's second layer of escapes is
  // left as it stands.
  return Parser(Name, std::move(Text), false).Document();
}

void JsonPath::Refuse(const std::string &What) const {
  Reject(File, Value.Line,
         "`" + (Where.empty() ? std::string("the document") : Where) + "`: " + What);
}

// The typed readers below go through this check, so they do not hand out a field that the parser
// left unset for another kind.
const JsonValue &JsonPath::Expect(JsonValue::Kind Kind, const char *Name) const {
  if (Value.What != Kind) {
    Refuse(std::string("expected ") + Name + ", found " + KindName(Value.What));
  }
  return Value;
}

JsonPath JsonPath::Member(const std::string &Key) const {
  const JsonValue *Found = Object().Find(Key);
  if (Found == nullptr) {
    Refuse("expected a member `" + Key + "`");
  }
  // Builds the path shown in refusals: a member of the document is just its name, a deeper one is
  // joined with a dot, and Item adds an index, as in `a.b[0]`.
  return JsonPath(File, *Found, Where.empty() ? Key : Where + "." + Key);
}

JsonPath JsonPath::Item(size_t Index) const {
  // The kind is checked first. An Index past the end makes at throw std::out_of_range, which is
  // not a refusal with file and line, so callers keep to the size of Array().
  return JsonPath(File, Array().at(Index), Where + "[" + std::to_string(Index) + "]");
}

const JsonValue &JsonPath::Object() const { return Expect(JsonValue::Kind::Object, "an object"); }
const std::vector<JsonValue> &JsonPath::Array() const {
  return Expect(JsonValue::Kind::Array, "an array").Items;
}
bool JsonPath::Bool() const { return Expect(JsonValue::Kind::Bool, "a boolean").Flag; }
const std::string &JsonPath::String() const {
  return Expect(JsonValue::Kind::String, "a string").Text;
}

UINT64 JsonPath::Number(UINT64 Maximum) const {
  const UINT64 N = Expect(JsonValue::Kind::Number, "a number").Number;
  // The caller passes the largest value its own type can hold, so that narrowing the result
  // afterwards loses nothing: with 255 as Maximum, 256 is refused.
  if (N > Maximum) {
    Refuse(TextFormat("expected a number of at most %llu, found %llu", Maximum, N));
  }
  return N;
}

} // namespace BoardCheck

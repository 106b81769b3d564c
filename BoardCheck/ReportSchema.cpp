// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The schema's keywords as JSON Schema (2020-12) defines them, for the ones the shipped schema
// uses; a keyword it does not know stops the check, so the schema cannot outgrow the checker
// unseen.
#include "ReportSchema.h"

#include "BadInput.h"
#include "JsonText.h"
#include "TextFormat.h"

#include <map>
#include <optional>
#include <regex>
#include <stdexcept>

namespace BoardCheck {

// Checks a JSON document against one definition of the built-in schema and rejects it with a
// single failure. CheckSchema starts a Checker; Check goes through the keywords of a schema object
// and Keyword tests one of them, calling Check again for members, items, references and combined
// forms while the path to the value grows. A mismatch travels back as a returned Failure, which
// lets oneOf try a form and drop its failure. A schema this code cannot follow throws
// std::logic_error instead, since the document is not to blame. The parsed schema is shared by all
// checks, while compiled patterns belong to one Checker.
extern const char SchemaText[]; // board-check.schema.json, built in (SchemaText.cpp.in)

namespace {

// The longest text a pattern is tried on.
constexpr size_t PatternTextLimit = 4096;

// Characters of UTF-8 text, as JSON Schema counts a string's length: bytes that begin one.
size_t Characters(const std::string &Text) {
  size_t Count = 0;
  for (const char C : Text) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so the mask leaves 0x80 and they are
    // skipped: the two bytes C3 A9 count as one character.
    Count += (static_cast<unsigned char>(C) & 0xC0) != 0x80 ? 1 : 0;
  }
  return Count;
}

// At points into the checked document and owns nothing, so the document has to outlive the
// failure. An empty Where means the document itself.
struct Failure {
  const JsonValue *At;
  std::string Where, What;
};

const JsonValue &Schema() {
  // Parsed at the first call and kept until the program ends, so the references and pointers taken
  // from it stay valid.
  static const JsonValue Root = ParseJson("board-check.schema.json", SchemaText);
  return Root;
}

// Compares the fields of every kind at once, so two values of one kind must hold the same in the
// fields they do not use. Keys are compared in order: two objects are equal only with their
// members in the same sequence. The line is left out.
bool Equal(const JsonValue &A, const JsonValue &B) {
  if (A.What != B.What || A.Flag != B.Flag || A.Number != B.Number || A.Text != B.Text ||
      A.Keys != B.Keys || A.Items.size() != B.Items.size()) {
    return false;
  }
  for (size_t I = 0; I < A.Items.size(); I++) {
    if (!Equal(A.Items[I], B.Items[I])) {
      return false;
    }
  }
  return true;
}

// A value of the schema as the document shows it: `8`, `"start-up"`.
std::string Shown(const JsonValue &V) {
  return V.What == JsonValue::Kind::String   ? Quote(V.Text)
         : V.What == JsonValue::Kind::Number ? std::to_string(V.Number)
                                             : KindName(V.What);
}

const JsonValue &Definition(const std::string &Reference) {
  const std::string Prefix = "#/$defs/";
  const JsonValue *Defs = Schema().Find("$defs");
  // rfind with position 0 is a test for the prefix: only references into $defs are followed.
  // Another form, or a name not defined there, ends in the exception below.
  const JsonValue *Found = Reference.rfind(Prefix, 0) == 0 && Defs != nullptr
                               ? Defs->Find(Reference.substr(Prefix.size()))
                               : nullptr;
  if (Found == nullptr) {
    throw std::logic_error("board-check.schema.json: no definition " + Reference);
  }
  return *Found;
}

// Integers and numbers are one here, as JsonValue has a single kind for both. A type name not
// listed matches no value.
bool OfType(const JsonValue &V, const std::string &Type) {
  using K = JsonValue::Kind;
  return (Type == "integer" || Type == "number") ? V.What == K::Number
                                                 : (Type == "string" && V.What == K::String) ||
                                                       (Type == "boolean" && V.What == K::Bool) ||
                                                       (Type == "null" && V.What == K::Null) ||
                                                       (Type == "object" && V.What == K::Object) ||
                                                       (Type == "array" && V.What == K::Array);
}

// What a schema stands for, said for a person: "a location" for a reference, else its type.
std::string Describe(const JsonValue &S) {
  if (const JsonValue *Reference = S.Find("$ref")) {
    // Keeps what follows the last slash: "#/$defs/location" is shown as "a `location`".
    const std::string Name = Reference->Text.substr(Reference->Text.rfind('/') + 1);
    return "a `" + Name + "`";
  }
  if (const JsonValue *Type = S.Find("type")) {
    // A list of types has no single name and falls through to the general wording at the end.
    if (Type->What == JsonValue::Kind::String) {
      // A report's numbers are all integers: "a number", as the reader says it.
      return Type->Text == "null"                                ? "null"
             : Type->Text == "integer" || Type->Text == "number" ? "a number"
             : Type->Text == "array" || Type->Text == "object"   ? "an " + Type->Text
                                                                 : "a " + Type->Text;
    }
  }
  return "a value of another form";
}

class Checker {
public:
  // Keywords are tested in the order the schema writes them and the first failure ends the walk.
  // That order therefore decides which message is given, and a maxLength written before a pattern
  // keeps long text from reaching it.
  std::optional<Failure> Check(const JsonValue &V, const JsonValue &S, const std::string &Where) {
    for (size_t I = 0; I < S.Keys.size(); I++) {
      if (auto F = Keyword(V, S, S.Keys[I], S.Items[I], Where)) {
        return F;
      }
    }
    return std::nullopt;
  }

private:
  const std::regex &Pattern(const std::string &Text) {
    auto Found = Patterns.find(Text);
    if (Found == Patterns.end()) {
      Found = Patterns.emplace(Text, std::regex(Text)).first;
    }
    return Found->second;
  }

  static Failure Fail(const JsonValue &V, const std::string &Where, const std::string &What) {
    return {&V, Where, What};
  }

  // A keyword about one kind of value passes the other kinds: "minimum" accepts a string, and
  // refusing it is left to "type". S is the whole schema object, needed because
  // "additionalProperties" and "items" depend on the keywords beside them.
  std::optional<Failure> Keyword(const JsonValue &V, const JsonValue &S, const std::string &Key,
                                 const JsonValue &K, const std::string &Where) {
    using Kind = JsonValue::Kind;
    if (Key == "$schema" || Key == "title" || Key == "description" || Key == "$defs") {
      return std::nullopt;
    }
    if (Key == "$ref") {
      return Check(V, Definition(K.Text), Where);
    }
    if (Key == "type") {
      bool Any = false;
      std::string Names;
      for (const JsonValue &T : K.What == Kind::Array ? K.Items : std::vector<JsonValue>{K}) {
        Any = Any || OfType(V, T.Text);
        // Wraps the type in a small schema of its own so that Describe can word it: a list of
        // "string" and "null" gives "a string or null".
        Names += (Names.empty() ? "" : " or ") +
                 Describe(JsonValue{Kind::Object, 0, false, 0, {}, {T}, {"type"}});
      }
      return Any ? std::nullopt
                 : std::optional(
                       Fail(V, Where, "expected " + Names + ", found " + KindName(V.What)));
    }
    if (Key == "const" || Key == "enum") {
      // A "const" is treated as an "enum" with one value, so both share the loop and the message.
      const std::vector<JsonValue> Allowed = Key == "const" ? std::vector<JsonValue>{K} : K.Items;
      std::string Names;
      for (const JsonValue &A : Allowed) {
        if (Equal(V, A)) {
          return std::nullopt;
        }
        // The separator closes one backtick and opens the next, and the message adds the last: 1
        // and 2 give `1`, `2`.
        Names += (Names.empty() ? "`" : "`, `") + Shown(A);
      }
      return Fail(V, Where,
                  "expected " + std::string(Allowed.size() > 1 ? "one of " : "") + Names +
                      "`, found " + Shown(V));
    }
    if (Key == "minimum" || Key == "maximum") {
      const bool Below = Key == "minimum";
      if (V.What == Kind::Number && (Below ? V.Number < K.Number : V.Number > K.Number)) {
        return Fail(V, Where,
                    TextFormat("expected a number of %s %llu, found %llu",
                               Below ? "at least" : "at most", K.Number, V.Number));
      }
      return std::nullopt;
    }
    if (Key == "maxLength") {
      // Counted on the escaped text, the same form the pattern is matched on, so an escape
      // sequence counts with all its characters. For a value that is not a string the length is
      // not used.
      const size_t Length = Characters(Escaped(V.Text));
      if (V.What == Kind::String && Length > K.Number) {
        return Fail(
            V, Where,
            TextFormat("expected text of at most %llu characters, found %zu", K.Number, Length));
      }
      return std::nullopt;
    }
    // The search accepts a match anywhere in the text, so a pattern that is to bind the whole of
    // it needs its own ^ and $.
    if (Key == "pattern") {
      // std::regex recurses once a character or so: a text past what any pattern here can match
      // would exhaust the stack. The schema bounds every patterned text first (maxLength).
      if (V.What == Kind::String && V.Text.size() > PatternTextLimit) {
        return Fail(V, Where,
                    TextFormat("expected text of the form `%s`, found %zu bytes of text",
                               K.Text.c_str(), V.Text.size()));
      }
      // The schema's pattern is on the text the document holds: the bytes as written.
      if (V.What == Kind::String && !std::regex_search(Escaped(V.Text), Pattern(K.Text))) {
        return Fail(V, Where, "expected text of the form `" + K.Text + "`, found " + Quote(V.Text));
      }
      return std::nullopt;
    }
    if (Key == "required") {
      for (const JsonValue &Name : K.Items) {
        if (V.What == Kind::Object && V.Find(Name.Text) == nullptr) {
          return Fail(V, Where, "expected a member `" + Name.Text + "`");
        }
      }
      return std::nullopt;
    }
    if (Key == "properties") {
      // The test of the kind stands in the loop condition, so a value that is no object passes.
      // Members the schema does not name are skipped here and left to "additionalProperties".
      for (size_t I = 0; V.What == Kind::Object && I < V.Keys.size(); I++) {
        if (const JsonValue *Member = K.Find(V.Keys[I])) {
          if (auto F = Check(V.Items[I], *Member, Join(Where, V.Keys[I]))) {
            return F;
          }
        }
      }
      return std::nullopt;
    }
    if (Key == "additionalProperties") {
      const JsonValue *Named = S.Find("properties");
      for (size_t I = 0; V.What == Kind::Object && !K.Flag && I < V.Keys.size(); I++) {
        if (Named == nullptr || Named->Find(V.Keys[I]) == nullptr) {
          std::string Names;
          for (const std::string &Name :
               Named != nullptr ? Named->Keys : std::vector<std::string>{}) {
            Names += (Names.empty() ? "`" : ", `") + Name + "`";
          }
          // Blames the unexpected member and not the object around it, so the rejection carries
          // the member's own line, while the path stays that of the object.
          return Fail(V.Items[I], Where,
                      "expected no member " + Quote(V.Keys[I]) + ": the members here are " + Names);
        }
      }
      return std::nullopt;
    }
    if (Key == "prefixItems" || Key == "items") {
      const JsonValue *Prefix = S.Find("prefixItems");
      // "items" covers what follows the prefix: with two schemas in "prefixItems" it starts at
      // index 2. "prefixItems" itself starts at 0 and stops when its list runs out, so a longer
      // array passes it.
      const size_t First = Key == "items" && Prefix != nullptr ? Prefix->Items.size() : 0;
      for (size_t I = First; V.What == Kind::Array && I < V.Items.size(); I++) {
        const JsonValue *Item = Key == "items" ? &K : I < K.Items.size() ? &K.Items[I] : nullptr;
        if (Item == nullptr) {
          break;
        }
        if (auto F = Check(V.Items[I], *Item, Where + "[" + std::to_string(I) + "]")) {
          return F;
        }
      }
      return std::nullopt;
    }
    if (Key == "minItems" || Key == "maxItems") {
      const bool Fewer = Key == "minItems";
      const size_t Count = V.Items.size();
      if (V.What == Kind::Array && (Fewer ? Count < K.Number : Count > K.Number)) {
        return Fail(V, Where,
                    TextFormat("expected %s %llu items, found %zu", Fewer ? "at least" : "at most",
                               K.Number, Count));
      }
      return std::nullopt;
    }
    if (Key == "allOf") {
      for (const JsonValue &Part : K.Items) {
        if (auto F = Check(V, Part, Where)) {
          return F;
        }
      }
      return std::nullopt;
    }
    if (Key == "oneOf") {
      std::vector<Failure> Failures;
      // Goes on after a form has matched, because a second match must refuse the value too.
      for (const JsonValue &Part : K.Items) {
        if (auto F = Check(V, Part, Where)) {
          Failures.push_back(*F);
        }
      }
      // Exactly one form accepted the value: of three forms, two failed.
      if (Failures.size() + 1 == K.Items.size()) {
        return std::nullopt;
      }
      if (Failures.empty()) {
        return Fail(V, Where, "expected exactly one of the forms this value may take");
      }
      // The branch that got furthest into the value says best what is wrong with it.
      const Failure *Deepest = &Failures.front();
      for (const Failure &F : Failures) {
        // Each path begins with Where, so a longer one is taken as lying deeper in the value. On
        // equal length the earlier form is kept.
        Deepest = F.Where.size() > Deepest->Where.size() ? &F : Deepest;
      }
      // If no form got below this value, no single failure says more than the others, and all the
      // forms are named together.
      if (Deepest->Where != Where) {
        return *Deepest;
      }
      std::string Names;
      for (const JsonValue &Part : K.Items) {
        Names += (Names.empty() ? "" : " or ") + Describe(Part);
      }
      return Fail(V, Where, "expected " + Names + ", found " + Shown(V));
    }
    // A keyword newly used in the schema needs a branch above; one that only annotates belongs in
    // the first test of this function.
    throw std::logic_error("board-check.schema.json: keyword " + Key + " is not known here");
  }

  static std::string Join(const std::string &Where, const std::string &Key) {
    // At the root there is no path yet, so the key stands without a dot: "lan" first, then
    // "lan.bus".
    return Where.empty() ? Key : Where + "." + Key;
  }

  // Keyed by the pattern's text, so a pattern met again for each item of an array is compiled
  // once. Adding to a std::map leaves references to its entries valid, which the reference Pattern
  // returns relies on.
  std::map<std::string, std::regex> Patterns;
};

} // namespace

void CheckSchema(const std::string &File, const JsonValue &Document, const std::string &Name) {
  // The Checker is gone once this expression ends. The failure stays usable because it owns its
  // texts and points only into Document.
  if (auto F = Checker().Check(Document, Definition("#/$defs/" + Name), "")) {
    Reject(File, F->At->Line,
           "`" + (F->Where.empty() ? "the document" : F->Where) + "`: " + F->What);
  }
}

} // namespace BoardCheck

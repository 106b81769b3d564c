// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// JSON text for the report: strings always valid UTF-8, objects with their
// members in order. A string's bytes are first made text that reads back to
// exactly those bytes: a byte that is not part of a valid UTF-8 sequence (as
// in a path that is not UTF-8) becomes the four characters `\xNN`, and a
// backslash becomes two, so the byte 0xF6 and the text `\xF6` stay apart.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace BoardCheck {

// The version of the report's layout, as board-check.schema.json describes it.
constexpr unsigned JsonSchemaVersion = 1;

std::string Quote(const std::string &Text);

// The text Quote puts between the quotes before JSON's own escapes, and its
// inverse: nullopt for text Escaped never gives.
std::string Escaped(const std::string &Bytes);
std::optional<std::string> Unescaped(const std::string &Text);

// The length of the valid UTF-8 sequence at Text[At], or 0.
size_t Utf8Length(const std::string &Text, size_t At);

// One JSON object, members added in order.
class JsonObject {
public:
  JsonObject &Add(const std::string &Key, const std::string &Json);
  JsonObject &Text(const std::string &Key, const std::string &Value) {
    return Add(Key, Quote(Value));
  }
  JsonObject &Number(const std::string &Key, UINT64 Value) {
    return Add(Key, std::to_string(Value));
  }
  JsonObject &Bool(const std::string &Key, bool Value) {
    return Add(Key, Value ? "true" : "false");
  }
  std::string Str() const { return "{" + Body.str() + "}"; }

private:
  std::ostringstream Body;
};

template <typename T, typename Each> std::string JsonArray(const std::vector<T> &Items, Each Json) {
  std::string Out = "[";
  for (size_t I = 0; I < Items.size(); I++) {
    Out += (I == 0 ? "" : ", ") + Json(Items[I]);
  }
  return Out + "]";
}

} // namespace BoardCheck

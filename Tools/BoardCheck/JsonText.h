// JSON text for the report: strings always valid UTF-8 (a byte that is not
// part of a valid UTF-8 sequence, as in a path that is not UTF-8, is written
// as the six characters `\xNN`), objects with their members in order.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <sstream>
#include <string>
#include <vector>

namespace BoardCheck {

// The version of the report's layout, as board-check.schema.json describes it.
constexpr unsigned JsonSchemaVersion = 1;

std::string Quote(const std::string &Text);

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

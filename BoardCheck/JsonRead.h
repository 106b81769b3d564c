// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A report written by an earlier run, read back strictly: JSON text of
// bounded size and depth, numbers only as non-negative integers (the report
// writes no other), each value remembering its line for the refusals.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace BoardCheck {

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object } What = Kind::Null;
  unsigned Line = 0;
  bool Flag = false;
  UINT64 Number = 0;
  std::string Text;
  std::vector<JsonValue> Items;  // an array's items, or an object's values in order
  std::vector<std::string> Keys; // an object's member names, beside its values

  const JsonValue *Find(const std::string &Key) const;
};

// Throws BadInput naming the file and line: not a regular file, larger than
// Limit, not JSON as the report writes it, a key given twice. Its strings and
// member names are the bytes the report's text stands for (JsonText.h).
JsonValue ReadJsonFile(const std::string &Path, size_t Limit);

// JSON text of our own (the schema), its strings as they are.
JsonValue ParseJson(const std::string &Name, std::string Text);

// "a string", "an object"...: a value's kind as the refusals name it.
const char *KindName(JsonValue::Kind Kind);

// Member access that refuses, naming the file, the value's line and its path
// in the document ("lan.functions[1].record"), when a member is missing or of
// another type.
class JsonPath {
public:
  JsonPath(const std::string &File, const JsonValue &Value, std::string Where = {})
      : File(File), Value(Value), Where(std::move(Where)) {}
  JsonPath Member(const std::string &Key) const;
  JsonPath Item(size_t Index) const;
  bool IsNull() const { return Value.What == JsonValue::Kind::Null; }
  const JsonValue &Object() const;
  const std::vector<JsonValue> &Array() const;
  UINT64 Number(UINT64 Maximum) const;
  bool Bool() const;
  const std::string &String() const;
  [[noreturn]] void Refuse(const std::string &What) const;

private:
  const JsonValue &Expect(JsonValue::Kind Kind, const char *Name) const;
  std::string File;
  const JsonValue &Value;
  std::string Where;
};

} // namespace BoardCheck

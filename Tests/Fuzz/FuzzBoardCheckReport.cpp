// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// fuzz_board_check_report: any bytes as the report --after-flash reads. It is
// refused as `file:line: what was expected`, or accepted; and any JSON the
// reader accepts (its strings the bytes the report's text stands for),
// written out again with the report's own writer, reads back as the same
// document and, when it is a report, as the same report.
#include "AfterFlash.h"
#include "BoardCheckInput.h"
#include "JsonRead.h"
#include "JsonText.h"

namespace {

using BoardCheck::JsonValue;

// Builds the text depth first: an array or object asks Write for each child's finished text and
// only adds the punctuation around it, so nesting depth is also recursion depth.
std::string Write(const JsonValue &V) {
  switch (V.What) {
  case JsonValue::Kind::Null:
    return "null";
  case JsonValue::Kind::Bool:
    return V.Flag ? "true" : "false";
  case JsonValue::Kind::Number:
    return std::to_string(V.Number);
  case JsonValue::Kind::String:
    return BoardCheck::Quote(V.Text);
  case JsonValue::Kind::Array: {
    std::string Out = "[";
    for (size_t I = 0; I < V.Items.size(); I++) {
      // The separator goes before each element, so no comma trails the last one: an empty array
      // gives "[]", and the numbers 1 and 2 give "[\n1,\n2]".
      Out += (I == 0 ? "\n" : ",\n") + Write(V.Items[I]);
    }
    return Out + "]";
  }
  case JsonValue::Kind::Object: {
    BoardCheck::JsonObject Out;
    for (size_t I = 0; I < V.Items.size(); I++) {
      // Keys and Items run in parallel, Keys[I] naming Items[I]. The value is handed over as
      // rendered JSON, so a string child has already been through Quote.
      Out.Add(V.Keys[I], Write(V.Items[I]));
    }
    return Out.Str();
  }
  }
  return {};
}

// Compares every field whatever the kind, so fields a kind does not use must agree too. Keys are
// compared in order: the same members in another order count as different.
bool Same(const JsonValue &A, const JsonValue &B) {
  if (A.What != B.What || A.Flag != B.Flag || A.Number != B.Number || A.Text != B.Text ||
      A.Keys != B.Keys || A.Items.size() != B.Items.size()) {
    return false;
  }
  // The item counts are known to be equal here, which keeps B.Items[I] in range.
  for (size_t I = 0; I < A.Items.size(); I++) {
    if (!Same(A.Items[I], B.Items[I])) {
      return false;
    }
  }
  return true;
}

// Equal carries the verdict from one stage to the next. Once it is false both loops and the Acpi
// block are skipped, so B is indexed only after the sizes have matched.
bool Same(const BoardCheck::BeforeRun &A, const BoardCheck::BeforeRun &B) {
  bool Equal = A.CleanupRuns == B.CleanupRuns && A.SmbiosShown == B.SmbiosShown &&
               A.Deletes == B.Deletes && A.Structures.size() == B.Structures.size() &&
               A.Functions.size() == B.Functions.size() && A.Acpi.has_value() == B.Acpi.has_value();
  for (size_t I = 0; Equal && I < A.Structures.size(); I++) {
    const auto &X = A.Structures[I], &Y = B.Structures[I];
    Equal = X.Type == Y.Type && X.Handle == Y.Handle && X.Instance == Y.Instance &&
            X.Formatted == Y.Formatted && X.Strings == Y.Strings;
  }
  for (size_t I = 0; Equal && I < A.Functions.size(); I++) {
    Equal =
        A.Functions[I].At == B.Functions[I].At && A.Functions[I].Address == B.Functions[I].Address;
  }
  // Testing A alone is enough: Equal already includes that both sides have Acpi or neither does,
  // so B.Acpi can be dereferenced as well.
  if (Equal && A.Acpi) {
    const auto &X = *A.Acpi, &Y = *B.Acpi;
    Equal = X.At == Y.At && X.BaseRegister == Y.BaseRegister &&
            X.ControlRegister == Y.ControlRegister && X.Now.Base == Y.Now.Base &&
            X.Now.Control == Y.Now.Control && X.Predicted.Base == Y.Predicted.Base &&
            X.Predicted.Control == Y.Predicted.Control;
  }
  return Equal;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char *>(Data), Size);
  const std::string Path = Fuzz::WriteInput("before.json", Text);
  JsonValue Document;
  try {
    Document = BoardCheck::ReadJsonFile(Path, BoardCheck::BeforeReportLimit);
  } catch (const BoardCheck::BadInput &Error) {
    Fuzz::CheckRefusal(Error, {Path}, Fuzz::LinesIn(Text));
    return 0;
  }
  // The rewritten copy is made from the parsed document rather than the input bytes, and it serves
  // both read-back checks below.
  const std::string AgainPath = Fuzz::WriteInput("again.json", Write(Document));
  Fuzz::CheckReadsBack(
      "an accepted document",
      [&] { return BoardCheck::ReadJsonFile(AgainPath, BoardCheck::BeforeReportLimit); }, Document,
      [](const JsonValue &A, const JsonValue &B) { return Same(A, B); });
  std::optional<BoardCheck::BeforeRun> Before;
  try {
    // Well-formed JSON need not be a report, so this second reader may still refuse what the first
    // accepted. That refusal is held to the original text's line count, because Path is the file
    // being read.
    Before = BoardCheck::LoadBeforeRun(Path);
  } catch (const BoardCheck::BadInput &Error) {
    Fuzz::CheckRefusal(Error, {Path}, Fuzz::LinesIn(Text));
    return 0;
  }
  Fuzz::CheckReadsBack(
      "an accepted report", [&] { return BoardCheck::LoadBeforeRun(AgainPath); }, *Before,
      [](const BoardCheck::BeforeRun &A, const BoardCheck::BeforeRun &B) { return Same(A, B); });
  return 0;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// fuzz_board_check_report: any bytes as the report --after-flash reads. It is
// refused as `file:line: what was expected`, or accepted; and any JSON the
// reader accepts, written out again with the report's own writer, reads back
// as the same document and, when it is a report, as the same report.
#include "AfterFlash.h"
#include "BoardCheckInput.h"
#include "JsonRead.h"
#include "JsonText.h"

namespace {

using BoardCheck::JsonValue;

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
      Out += (I == 0 ? "\n" : ",\n") + Write(V.Items[I]);
    }
    return Out + "]";
  }
  case JsonValue::Kind::Object: {
    BoardCheck::JsonObject Out;
    for (size_t I = 0; I < V.Items.size(); I++) {
      Out.Add(V.Keys[I], Write(V.Items[I]));
    }
    return Out.Str();
  }
  }
  return {};
}

bool Same(const JsonValue &A, const JsonValue &B) {
  if (A.What != B.What || A.Flag != B.Flag || A.Number != B.Number || A.Text != B.Text ||
      A.Keys != B.Keys || A.Items.size() != B.Items.size()) {
    return false;
  }
  for (size_t I = 0; I < A.Items.size(); I++) {
    if (!Same(A.Items[I], B.Items[I])) {
      return false;
    }
  }
  return true;
}

bool Same(const BoardCheck::BeforeRun &A, const BoardCheck::BeforeRun &B) {
  bool Equal = A.CleanupRuns == B.CleanupRuns && A.Deletes == B.Deletes &&
               A.Structures.size() == B.Structures.size() &&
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
  if (Equal && A.Acpi) {
    const auto &X = *A.Acpi, &Y = *B.Acpi;
    Equal = X.At == Y.At && X.BaseRegister == Y.BaseRegister &&
            X.ControlRegister == Y.ControlRegister && X.Now.Base == Y.Now.Base &&
            X.Now.Control == Y.Now.Control && X.Predicted.Base == Y.Predicted.Base &&
            X.Predicted.Control == Y.Predicted.Control;
  }
  return Equal;
}

// Strict UTF-8 without NUL, as every string board-check writes is.
bool Utf8(const std::string &S) {
  for (size_t I = 0; I < S.size();) {
    const auto C = static_cast<unsigned char>(S[I]);
    const size_t Length = C < 0x80             ? 1
                          : (C & 0xE0) == 0xC0 ? 2
                          : (C & 0xF0) == 0xE0 ? 3
                          : (C & 0xF8) == 0xF0 ? 4
                                               : 0;
    if (C == 0 || Length == 0 || I + Length > S.size() || (Length == 2 && C < 0xC2) || C > 0xF4) {
      return false;
    }
    UINT32 Point = Length == 1 ? C : C & (0x7F >> Length);
    for (size_t K = 1; K < Length; K++) {
      const auto Next = static_cast<unsigned char>(S[I + K]);
      if ((Next & 0xC0) != 0x80) {
        return false;
      }
      Point = Point << 6 | (Next & 0x3F);
    }
    if ((Length == 3 && (Point < 0x800 || (Point >= 0xD800 && Point <= 0xDFFF))) ||
        (Length == 4 && (Point < 0x10000 || Point > 0x10FFFF))) {
      return false;
    }
    I += Length;
  }
  return true;
}

bool AllUtf8(const JsonValue &V) {
  bool Valid = V.What != JsonValue::Kind::String || Utf8(V.Text);
  for (const std::string &Key : V.Keys) {
    Valid = Valid && Utf8(Key);
  }
  for (const JsonValue &Item : V.Items) {
    Valid = Valid && AllUtf8(Item);
  }
  return Valid;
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
  // The writer escapes what is not UTF-8, so such a string could never read back the same.
  if (!AllUtf8(Document)) {
    Fuzz::Broken("accepted a string that is not UTF-8");
  }
  const std::string AgainPath = Fuzz::WriteInput("again.json", Write(Document));
  Fuzz::CheckReadsBack(
      "an accepted document",
      [&] { return BoardCheck::ReadJsonFile(AgainPath, BoardCheck::BeforeReportLimit); }, Document,
      [](const JsonValue &A, const JsonValue &B) { return Same(A, B); });
  std::optional<BoardCheck::BeforeRun> Before;
  try {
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

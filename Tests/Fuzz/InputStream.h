// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The two directions of the input format. A scenario's Visit() names its
// fields once; InputReader fills them from fuzzer bytes and InputWriter turns
// a hand-made scenario into bytes for the seed corpus, so the two never drift.
#pragma once
#include <Uefi/UefiBaseType.h>

#include <cstddef>
#include <type_traits>
#include <vector>

namespace Fuzz {

// Little-endian fields from the front of the input; past its end every field
// reads as zero, so any input decodes.
class InputReader {
public:
  static constexpr bool Writing = false;
  InputReader(const UINT8 *Data, size_t Size) : Data(Data), Size(Size) {}

  template <typename T> void operator()(T &Value) {
    static_assert(std::is_unsigned_v<T>);
    UINT64 Raw = 0;
    for (size_t I = 0; I < sizeof(T); I++) {
      if (Pos < Size) {
        Raw |= static_cast<UINT64>(Data[Pos++]) << (8 * I);
      }
    }
    Value = static_cast<T>(Raw);
  }
  bool Done() const { return Pos >= Size; }

private:
  const UINT8 *Data;
  size_t Size;
  size_t Pos = 0;
};

class InputWriter {
public:
  static constexpr bool Writing = true;

  template <typename T> void operator()(T &Value) {
    static_assert(std::is_unsigned_v<T>);
    for (size_t I = 0; I < sizeof(T); I++) {
      Bytes.push_back(static_cast<UINT8>(static_cast<UINT64>(Value) >> (8 * I)));
    }
  }
  bool Done() const { return false; }

  std::vector<UINT8> Bytes;
};

} // namespace Fuzz

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// fuzz_board_check_smbios: any bytes as the SMBIOS entry point and table
// sysfs shows. The first byte is the entry point's length, the bytes after it
// the entry point, the rest the table. The reader refuses them naming one of
// the two files, or accepts structures that are what the table holds (each
// header, handle and instance as the table gives them, content keys equal
// exactly when the contents are) and that, written out again behind a 3.0
// entry point, are read back the same.
#include "BoardCheckInput.h"
#include "SmbiosTable.h"
#include "SysfsFiles.h"

#include <algorithm>
#include <map>

namespace {

const std::vector<UINT8> Types = {9, 40};

std::optional<BoardCheck::SmbiosTable> ReadFiles(std::string_view EntryPoint,
                                                 std::string_view Table, std::string &PointPath,
                                                 std::string &TablePath) {
  PointPath = Fuzz::WriteInput("sys/firmware/dmi/tables/smbios_entry_point", EntryPoint);
  TablePath = Fuzz::WriteInput("sys/firmware/dmi/tables/DMI", Table);
  BoardCheck::SetSysfsRoot(Fuzz::ScratchFolder() + "/sys");
  return BoardCheck::ReadSmbiosTable(Types);
}

std::string EntryPoint30(size_t TableLength) {
  std::string P = std::string("_SM3_\0\x18\x03\x00\x00\x01\x00", 12);
  for (int I = 0; I < 4; I++) {
    P += static_cast<char>(TableLength >> (8 * I) & 0xFF);
  }
  P += std::string(8, '\0');
  UINT8 Sum = 0;
  for (char C : P) {
    Sum = static_cast<UINT8>(Sum + static_cast<UINT8>(C));
  }
  P[5] = static_cast<char>(-Sum);
  return P;
}

std::string TableOf(const std::vector<BoardCheck::SmbiosStructure> &Structures) {
  // The end-of-table structure takes a handle none of the structures has: a table
  // may well use 0xFEFF, the one firmware usually gives it.
  UINT16 EndHandle = 0xFEFF;
  while (std::any_of(Structures.begin(), Structures.end(),
                     [&](const BoardCheck::SmbiosStructure &S) { return S.Handle == EndHandle; })) {
    EndHandle--;
  }
  std::string T;
  for (const BoardCheck::SmbiosStructure &S : Structures) {
    T.append(S.Formatted.begin(), S.Formatted.end());
    for (const std::string &Text : S.Strings) {
      T += Text + '\0';
    }
    T += std::string(S.Strings.empty() ? 2 : 1, '\0');
  }
  T += std::string("\x7f\x04", 2);
  T += static_cast<char>(EndHandle & 0xFF);
  T += static_cast<char>(EndHandle >> 8);
  return T + std::string(2, '\0');
}

void CheckStructures(const std::vector<BoardCheck::SmbiosStructure> &Structures) {
  std::map<UINT8, UINT16> Count;
  for (const BoardCheck::SmbiosStructure &S : Structures) {
    const auto &F = S.Formatted;
    if (F.size() < 4 || F[0] != S.Type || F[1] != F.size() ||
        S.Handle != static_cast<UINT16>(F[2] | F[3] << 8)) {
      Fuzz::Broken("a structure whose header is not its formatted area's");
    }
    if (S.Type != 9 && S.Type != 40) {
      Fuzz::Broken("a structure of a type not asked for: " + std::to_string(S.Type));
    }
    if (S.Instance != ++Count[S.Type]) {
      Fuzz::Broken("instance " + std::to_string(S.Instance) + " where the table gives " +
                   std::to_string(Count[S.Type]));
    }
    for (const std::string &Text : S.Strings) {
      if (Text.empty() || Text.find('\0') != std::string::npos) {
        Fuzz::Broken("a string that is empty or holds a NUL");
      }
    }
  }
  for (size_t I = 0; I < Structures.size(); I++) {
    for (size_t J = I + 1; J < Structures.size(); J++) {
      const auto &A = Structures[I], &B = Structures[J];
      const bool SameContent = A.Type == B.Type && A.Strings == B.Strings &&
                               std::equal(A.Formatted.begin() + 4, A.Formatted.end(),
                                          B.Formatted.begin() + 4, B.Formatted.end());
      if (SameContent != (BoardCheck::SmbiosContentKey(A) == BoardCheck::SmbiosContentKey(B))) {
        Fuzz::Broken(SameContent
                         ? "the same content under two keys"
                         : "two contents under one key: " + BoardCheck::SmbiosContentKey(A));
      }
    }
  }
}

bool Same(const std::vector<BoardCheck::SmbiosStructure> &A,
          const std::vector<BoardCheck::SmbiosStructure> &B) {
  if (A.size() != B.size()) {
    return false;
  }
  for (size_t I = 0; I < A.size(); I++) {
    if (A[I].Type != B[I].Type || A[I].Handle != B[I].Handle || A[I].Instance != B[I].Instance ||
        A[I].Formatted != B[I].Formatted || A[I].Strings != B[I].Strings) {
      return false;
    }
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) {
    return 0;
  }
  const std::string_view Bytes(reinterpret_cast<const char *>(Data), Size);
  const size_t PointLength = std::min<size_t>(Data[0], Size - 1);
  std::string PointPath, TablePath;
  std::optional<BoardCheck::SmbiosTable> Table;
  try {
    Table = ReadFiles(Bytes.substr(1, PointLength), Bytes.substr(1 + PointLength), PointPath,
                      TablePath);
  } catch (const BoardCheck::BadInput &Error) {
    Fuzz::CheckRefusal(Error, {PointPath, TablePath}, 0);
    return 0;
  }
  if (!Table) {
    Fuzz::Broken("both files there, and no table read");
  }
  CheckStructures(Table->Structures);
  const std::string Again = TableOf(Table->Structures);
  Fuzz::CheckReadsBack(
      "accepted structures",
      [&] { return ReadFiles(EntryPoint30(Again.size()), Again, PointPath, TablePath); },
      Table->Structures,
      [](const std::optional<BoardCheck::SmbiosTable> &Read,
         const std::vector<BoardCheck::SmbiosStructure> &First) {
        return Read && Same(Read->Structures, First);
      });
  return 0;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "PeDebug.h"

#include "PeImage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

void Put16(std::vector<uint8_t> &Bytes, uint64_t At, uint16_t Value) {
  // memcpy allows any alignment and writes host byte order, which has to be little-endian for PE
  // fields; At must leave room for the value.
  std::memcpy(Bytes.data() + At, &Value, sizeof(Value));
}

void Put32(std::vector<uint8_t> &Bytes, uint64_t At, uint32_t Value) {
  std::memcpy(Bytes.data() + At, &Value, sizeof(Value));
}

uint32_t Get32(const std::vector<uint8_t> &Bytes, uint64_t At) {
  uint32_t Value = 0;
  std::memcpy(&Value, Bytes.data() + At, sizeof(Value));
  return Value;
}

uint32_t AlignUp(uint32_t Value, uint32_t Alignment) {
  // Division lets any non-zero alignment work: 0x1234 aligned to 0x200 gives 0x1400.
  return (Value + Alignment - 1) / Alignment * Alignment;
}

bool IsDebugSection(const PeSection &S) { return S.Name.rfind(".debug", 0) == 0; }

uint64_t SectionHeader(const PeImage &Image, size_t Index) {
  return Image.SectionTableOffset + PeSectionHeaderSize * Index;
}

// Gives section Index Extra more zero bytes of file data: the sections whose data
// follows, the COFF symbols and the debug data there move down the file with
// them, and the header's sum of code or initialised data grows.
void GrowFileData(std::vector<uint8_t> &Bytes, const PeImage &Image, size_t Index, uint32_t Extra) {
  const PeSection &S = Image.Sections[Index];
  const uint32_t End = S.RawOffset + S.RawSize;
  const auto Move = [&](uint64_t At) {
    if (Get32(Bytes, At) >= End) {
      Put32(Bytes, At, Get32(Bytes, At) + Extra);
    }
  };
  for (size_t I = 0; I < Image.Sections.size(); I++) {
    if (I != Index && Image.Sections[I].RawSize != 0) {
      Move(SectionHeader(Image, I) + PeSecRawOffset);
    }
  }
  if (Image.SymbolTableOffset != 0) {
    Move(Image.CoffOffset + PeCoffSymbolTable);
  }
  const PeDirectory Debug =
      PeDirDebug < Image.Directories.size() ? Image.Directories[PeDirDebug] : PeDirectory{};
  uint64_t Table = 0;
  if (Debug.Size != 0 && PeFileOffset(Image, Debug.Rva, Debug.Size, Table)) {
    for (uint64_t Entry = Table; Entry + PeDebugEntrySize <= Table + Debug.Size;
         Entry += PeDebugEntrySize) {
      Move(Entry + PeDebugDataOffset);
    }
  }
  Put32(Bytes, SectionHeader(Image, Index) + PeSecRawSize, S.RawSize + Extra);
  if ((S.Characteristics & PeSectionCode) != 0) {
    Put32(Bytes, Image.OptionalOffset + PeOptSizeOfCode, Image.SizeOfCode + Extra);
  }
  if ((S.Characteristics & PeSectionInitializedData) != 0) {
    Put32(Bytes, Image.OptionalOffset + PeOptInitializedData, Image.SizeOfInitializedData + Extra);
  }
  Bytes.insert(Bytes.begin() + End, Extra, 0);
}

} // namespace

bool StripDebugSections(const std::vector<uint8_t> &Linked, std::vector<uint8_t> &Image,
                        std::string &Why) {
  PeImage In;
  if (!ParsePeImage(Linked, In, Why)) {
    return false;
  }
  size_t Kept = 0;
  while (Kept < In.Sections.size() && !IsDebugSection(In.Sections[Kept])) {
    Kept++;
  }
  if (Kept == 0 || Kept == In.Sections.size()) {
    Why = "no DWARF sections after the loaded ones";
    return false;
  }
  // DataEnd is where the next loaded section's data must start: headers of 0x400 and a first
  // section of 0x200 put the second at 0x600. Without gaps, one block copy and one Shift serve
  // them all.
  uint64_t DataEnd = In.SizeOfHeaders;
  uint32_t SizeOfImage = 0;
  for (size_t I = 0; I < Kept; I++) {
    const PeSection &S = In.Sections[I];
    if (S.RawSize != 0 &&
        (S.RawOffset != DataEnd || uint64_t{S.RawOffset} + S.RawSize > Linked.size())) {
      Why = "section " + S.Name + "'s file data does not follow the data before it";
      return false;
    }
    DataEnd += S.RawSize;
    SizeOfImage =
        std::max(SizeOfImage, AlignUp(S.VirtualAddress + S.VirtualSize, In.SectionAlignment));
  }
  uint32_t DroppedData = 0;
  for (size_t I = Kept; I < In.Sections.size(); I++) {
    const PeSection &S = In.Sections[I];
    if (!IsDebugSection(S)) {
      Why = "section " + S.Name + " follows the DWARF sections";
      return false;
    }
    if (S.RawSize != 0 && S.RawOffset < DataEnd) {
      Why = "section " + S.Name + "'s file data lies among the loaded sections'";
      return false;
    }
    // Only sections flagged as initialised data are taken off SizeOfInitializedData later.
    DroppedData += (S.Characteristics & PeSectionInitializedData) != 0 ? S.RawSize : 0;
  }
  if (In.SymbolTableOffset != 0 && In.SymbolTableOffset < DataEnd) {
    Why = "the COFF symbol table lies among the loaded sections' data";
    return false;
  }

  const uint64_t TableEnd = SectionHeader(In, Kept);
  const uint32_t Headers = AlignUp(static_cast<uint32_t>(TableEnd), In.FileAlignment);
  // With SizeOfHeaders 0x600, file alignment 0x200 and a table ending at 0x3A0, Headers is 0x400
  // and everything behind it moves down by 0x200.
  const uint32_t Shift = In.SizeOfHeaders - Headers;
  Image.assign(Linked.begin(), Linked.begin() + static_cast<std::ptrdiff_t>(TableEnd));
  Image.resize(Headers, 0);
  Image.insert(Image.end(), Linked.begin() + In.SizeOfHeaders,
               Linked.begin() + static_cast<std::ptrdiff_t>(DataEnd));
  for (size_t I = 0; I < Kept; I++) {
    if (In.Sections[I].RawSize != 0) {
      Put32(Image, SectionHeader(In, I) + PeSecRawOffset, In.Sections[I].RawOffset - Shift);
    }
  }
  Put16(Image, In.CoffOffset + PeCoffSectionCount, static_cast<uint16_t>(Kept));
  Put32(Image, In.CoffOffset + PeCoffSymbolTable, 0);
  Put32(Image, In.CoffOffset + PeCoffSymbolCount, 0);
  Put32(Image, In.OptionalOffset + PeOptSizeOfHeaders, Headers);
  Put32(Image, In.OptionalOffset + PeOptSizeOfImage, SizeOfImage);
  Put32(Image, In.OptionalOffset + PeOptInitializedData, In.SizeOfInitializedData - DroppedData);

  // The debug entries give the file offset of their data too.
  PeImage Out;
  // Parsing the patched image makes PeFileOffset work with the moved section offsets, while the
  // debug entries still hold offsets in the linked file.
  if (!ParsePeImage(Image, Out, Why)) {
    return false;
  }
  const PeDirectory Debug =
      PeDirDebug < Out.Directories.size() ? Out.Directories[PeDirDebug] : PeDirectory{};
  uint64_t Table = 0;
  if (Debug.Size != 0 && !PeFileOffset(Out, Debug.Rva, Debug.Size, Table)) {
    Why = "the debug directory is not in a loaded section's file data";
    return false;
  }
  for (uint64_t Entry = Table; Debug.Size != 0 && Entry + PeDebugEntrySize <= Table + Debug.Size;
       Entry += PeDebugEntrySize) {
    const uint32_t At = Get32(Image, Entry + PeDebugDataOffset);
    // At is still an offset in the linked file, so it is held against the old bounds; zero means
    // the entry gives no file offset and stays zero.
    if (At != 0 && (At < In.SizeOfHeaders || At >= DataEnd)) {
      Why = "a debug entry's data lies outside the loaded sections";
      return false;
    }
    Put32(Image, Entry + PeDebugDataOffset, At == 0 ? 0 : At - Shift);
  }
  return true;
}

void SymbolGuid(const std::vector<uint8_t> &Linked, uint8_t Guid[16]) {
  // 128-bit FNV-1a.
  unsigned __int128 Hash =
      (static_cast<unsigned __int128>(0x6C62272E07BB0142) << 64) | 0x62B821756295C58D;
  const unsigned __int128 Prime = (static_cast<unsigned __int128>(1) << 88) | 0x13B;
  for (uint8_t Byte : Linked) {
    // Xor before multiply is the 1a order, and the unsigned product wraps modulo 2^128.
    Hash = (Hash ^ Byte) * Prime;
  }
  std::memcpy(Guid, &Hash, 16);
  // A GUID's third field is stored little-endian, so the version nibble is in byte 7 and not byte
  // 6: 0x3C becomes 0x8C.
  Guid[7] = static_cast<uint8_t>((Guid[7] & 0x0F) | 0x80); // version 8: made by us
  Guid[8] = static_cast<uint8_t>((Guid[8] & 0x3F) | 0x80); // the RFC 4122 variant
}

bool WriteCodeView(std::vector<uint8_t> &Image, const std::string &SymbolFile,
                   const uint8_t Guid[16], std::string &Why, std::string *Note) {
  PeImage In;
  if (!ParsePeImage(Image, In, Why)) {
    return false;
  }
  const PeCodeView &Cv = In.CodeView;
  if (!Cv.Present || !Cv.FileMatchesRva) {
    Why = "no CodeView record in the file data of a section (link with /debug:dwarf)";
    return false;
  }
  for (size_t I = 0; I < In.Sections.size(); I++) {
    const PeSection &S = In.Sections[I];
    if (Cv.Rva < S.VirtualAddress || Cv.Rva >= S.VirtualAddress + S.VirtualSize) {
      continue;
    }
    if (Cv.Rva + Cv.Size != S.VirtualAddress + S.VirtualSize) {
      Why = "the CodeView record does not end section " + S.Name;
      return false;
    }
    const uint32_t Size = PeCodeViewRsdsHeader + static_cast<uint32_t>(SymbolFile.size()) + 1;
    const uint32_t End = Cv.Rva - S.VirtualAddress + Size;
    const uint32_t Next = I + 1 < In.Sections.size()
                              ? In.Sections[I + 1].VirtualAddress
                              : AlignUp(S.VirtualAddress + S.VirtualSize, In.SectionAlignment);
    // Past the section's file data the section grows by file units; past its
    // memory it cannot, since moving what follows would change the code.
    if (S.VirtualAddress + End > Next) {
      Why = "no room in section " + S.Name + " for a " + std::to_string(Size) +
            "-byte record before the next section's memory";
      return false;
    }
    if (End > S.RawSize) {
      const uint32_t Extra = AlignUp(End, In.FileAlignment) - S.RawSize;
      GrowFileData(Image, In, I, Extra);
      if (Note != nullptr) {
        *Note = "section " + S.Name + " grows by " + std::to_string(Extra) + " bytes for the " +
                std::to_string(Size) + "-byte record";
      }
    }
    uint8_t *Record = Image.data() + Cv.FileOffset;
    std::memset(Record, 0, Size);
    std::memcpy(Record, &PeCodeViewRsds, 4);
    std::memcpy(Record + 4, Guid, 16);
    const uint32_t Age = 1;
    std::memcpy(Record + 20, &Age, 4);
    std::memcpy(Record + PeCodeViewRsdsHeader, SymbolFile.data(), SymbolFile.size());
    Put32(Image, SectionHeader(In, I) + PeSecVirtualSize, End);
    Put32(Image, Cv.EntryOffset + PeDebugDataSize, Size);
    return true;
  }
  Why = "the CodeView record is in no section";
  return false;
}

bool MakeSymbolFile(const std::vector<uint8_t> &Linked, const std::vector<uint8_t> &Image,
                    std::vector<uint8_t> &Symbols, std::string &Why) {
  PeImage From;
  PeImage To;
  if (!ParsePeImage(Image, From, Why) || !ParsePeImage(Linked, To, Why)) {
    return false;
  }
  Symbols = Linked;
  for (const PeSection &S : From.Sections) {
    const auto Twin = std::find_if(To.Sections.begin(), To.Sections.end(), [&](const PeSection &T) {
      return T.Name == S.Name && T.VirtualAddress == S.VirtualAddress;
    });
    if (Twin == To.Sections.end() || Twin->RawSize > S.RawSize) {
      Why = "section " + S.Name + " is not where the linked image has it";
      return false;
    }
    const size_t Index = static_cast<size_t>(Twin - To.Sections.begin());
    if (Twin->RawSize < S.RawSize) {
      GrowFileData(Symbols, To, Index, S.RawSize - Twin->RawSize);
      if (!ParsePeImage(Symbols, To, Why)) {
        return false;
      }
    }
    std::memcpy(Symbols.data() + To.Sections[Index].RawOffset, Image.data() + S.RawOffset,
                S.RawSize);
    Put32(Symbols, SectionHeader(To, Index) + PeSecVirtualSize, S.VirtualSize);
  }
  if (From.Directories.size() != To.Directories.size()) {
    Why = "the images have different data directories";
    return false;
  }
  std::memcpy(Symbols.data() + To.OptionalOffset + PeOptDirectories,
              Image.data() + From.OptionalOffset + PeOptDirectories, 8 * From.Directories.size());
  return true;
}

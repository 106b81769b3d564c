// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "PeImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Copies with memcpy because a field may sit at any alignment. On failure Value keeps what it
// held, so a caller that ignores the result relies on a default or on an earlier bounds check.
template <typename T> bool Read(const std::vector<uint8_t> &Bytes, uint64_t Offset, T &Value) {
  if (Offset + sizeof(T) > Bytes.size()) {
    return false;
  }
  std::memcpy(&Value, Bytes.data() + Offset, sizeof(T));
  return true;
}

// A section name longer than eight characters is "/N": offset N into the
// string table that follows the COFF symbols.
std::string LongName(const std::vector<uint8_t> &Bytes, const PeImage &Image,
                     const std::string &Name) {
  if (Name.size() < 2 || Name[0] != '/' || Image.SymbolTableOffset == 0 ||
      Name.find_first_not_of("0123456789", 1) != std::string::npos) {
    return Name;
  }
  // A COFF symbol record takes 18 bytes. With the table at 0x1000 and 10 symbols, the strings
  // start at 0x10B4 and the name "/4" is read from 0x10B8.
  const uint64_t Strings = Image.SymbolTableOffset + uint64_t{Image.SymbolCount} * 18;
  std::string Long;
  // The text ends at a zero byte, at the end of the file or at 256 characters, so a bad offset
  // gives an empty result and the raw "/N" name is kept.
  for (uint64_t At = Strings + std::strtoull(Name.c_str() + 1, nullptr, 10);
       At < Bytes.size() && Bytes[At] != 0 && Long.size() < 256; At++) {
    Long += static_cast<char>(Bytes[At]);
  }
  return Long.empty() ? Name : Long;
}

// The first CodeView entry of the debug directory, when the file holds it.
void ParseCodeView(const std::vector<uint8_t> &Bytes, PeImage &Image) {
  if (Image.Directories.size() <= PeDirDebug) {
    return;
  }
  const PeDirectory Dir = Image.Directories[PeDirDebug];
  uint64_t Table = 0;
  if (Dir.Size == 0 || !PeFileOffset(Image, Dir.Rva, Dir.Size, Table)) {
    return;
  }
  // The lookup above placed the whole table inside the file, so the reads of an entry can't fail.
  // A tail shorter than an entry is ignored: a size of 60 holds two entries of 28.
  for (uint64_t Entry = Table; Entry + PeDebugEntrySize <= Table + Dir.Size;
       Entry += PeDebugEntrySize) {
    uint32_t Type = 0;
    PeCodeView &Cv = Image.CodeView;
    Read(Bytes, Entry + PeDebugType, Type);
    Read(Bytes, Entry + PeDebugDataSize, Cv.Size);
    Read(Bytes, Entry + PeDebugDataRva, Cv.Rva);
    Read(Bytes, Entry + PeDebugDataOffset, Cv.FileOffset);
    // The size and both locations are already stored in Cv by now, even for an entry of another
    // type. Present, not those fields, tells whether a record was found.
    if (Type != PeDebugTypeCodeView) {
      continue;
    }
    // Set before the record itself is examined: a truncated one counts as present with a zero
    // signature, which CheckPeImage can then report.
    Cv.Present = true;
    Cv.EntryOffset = static_cast<uint32_t>(Entry);
    uint64_t Loaded = 0;
    Cv.FileMatchesRva = PeFileOffset(Image, Cv.Rva, Cv.Size, Loaded) && Loaded == Cv.FileOffset;
    const uint64_t At = Cv.FileOffset;
    if (Cv.Size < PeCodeViewRsdsHeader || At + Cv.Size > Bytes.size() ||
        !Read(Bytes, At, Cv.Signature)) {
      return;
    }
    std::memcpy(Cv.Guid, Bytes.data() + At + 4, sizeof(Cv.Guid));
    Read(Bytes, At + 20, Cv.Age);
    for (uint64_t I = At + PeCodeViewRsdsHeader; I < At + Cv.Size && Bytes[I] != 0; I++) {
      Cv.Path += static_cast<char>(Bytes[I]);
    }
    return;
  }
}

} // namespace

bool PeFileOffset(const PeImage &Image, uint32_t Rva, uint32_t Size, uint64_t &Offset) {
  for (const PeSection &S : Image.Sections) {
    // The smaller size bounds the usable data: past RawSize the loader supplies zeros, past
    // VirtualSize the file holds padding. For a section at 0x2000 with virtual size 0x300, raw
    // size 0x400 and raw offset 0x1000, RVA 0x2010 gives offset 0x1010, while a range ending at
    // 0x2310 is rejected.
    const uint64_t End = uint64_t{S.VirtualAddress} + std::min(S.VirtualSize, S.RawSize);
    if (Rva >= S.VirtualAddress && uint64_t{Rva} + Size <= End) {
      Offset = uint64_t{S.RawOffset} + (Rva - S.VirtualAddress);
      return Offset + Size <= Image.FileSize;
    }
  }
  return false;
}

bool ParsePeImage(const std::vector<uint8_t> &Bytes, PeImage &Image, std::string &Error) {
  Image = PeImage{};
  Image.FileSize = Bytes.size();
  uint16_t Mz = 0;
  uint32_t PeOffset = 0;
  uint32_t Signature = 0;
  if (!Read(Bytes, 0, Mz) || Mz != 0x5A4D || !Read(Bytes, 0x3C, PeOffset) ||
      !Read(Bytes, PeOffset, Signature) || Signature != 0x00004550) {
    Error = "not a PE image";
    return false;
  }
  const uint64_t Coff = PeOffset + 4;
  Image.CoffOffset = Coff;
  uint16_t SectionCount = 0;
  uint16_t OptionalSize = 0;
  if (!Read(Bytes, Coff, Image.Machine) || !Read(Bytes, Coff + PeCoffSectionCount, SectionCount) ||
      !Read(Bytes, Coff + 4, Image.TimeDateStamp) ||
      !Read(Bytes, Coff + PeCoffSymbolTable, Image.SymbolTableOffset) ||
      !Read(Bytes, Coff + PeCoffSymbolCount, Image.SymbolCount) ||
      !Read(Bytes, Coff + 16, OptionalSize) || !Read(Bytes, Coff + 18, Image.FileCharacteristics)) {
    Error = "truncated COFF header";
    return false;
  }
  const uint64_t Opt = Coff + 20;
  Image.OptionalOffset = Opt;
  uint32_t DirectoryCount = 0;
  if (!Read(Bytes, Opt, Image.Magic) || Image.Magic != PeMagicPe32Plus) {
    Error = "not PE32+";
    return false;
  }
  if (!Read(Bytes, Opt + 16, Image.EntryPoint) || !Read(Bytes, Opt + 32, Image.SectionAlignment) ||
      !Read(Bytes, Opt + 36, Image.FileAlignment) ||
      !Read(Bytes, Opt + PeOptSizeOfImage, Image.SizeOfImage) ||
      !Read(Bytes, Opt + PeOptSizeOfCode, Image.SizeOfCode) ||
      !Read(Bytes, Opt + PeOptInitializedData, Image.SizeOfInitializedData) ||
      !Read(Bytes, Opt + PeOptSizeOfHeaders, Image.SizeOfHeaders) ||
      !Read(Bytes, Opt + PeOptImageBase, Image.ImageBase) ||
      !Read(Bytes, Opt + 68, Image.Subsystem) || !Read(Bytes, Opt + 70, Image.DllCharacteristics) ||
      !Read(Bytes, Opt + 108, DirectoryCount)) {
    Error = "truncated optional header";
    return false;
  }
  for (uint32_t I = 0; I < DirectoryCount && PeOptDirectories + 8 * (I + 1) <= OptionalSize; I++) {
    PeDirectory Dir;
    if (!Read(Bytes, Opt + PeOptDirectories + 8 * I, Dir.Rva) ||
        !Read(Bytes, Opt + PeOptDirectories + 8 * I + 4, Dir.Size)) {
      Error = "truncated data directories";
      return false;
    }
    Image.Directories.push_back(Dir);
  }
  const uint64_t Table = Opt + OptionalSize;
  Image.SectionTableOffset = Table;
  for (uint16_t I = 0; I < SectionCount; I++) {
    const uint64_t At = Table + PeSectionHeaderSize * I;
    char Name[9] = {};
    PeSection S;
    if (At + PeSectionHeaderSize > Bytes.size()) {
      Error = "truncated section table";
      return false;
    }
    std::memcpy(Name, Bytes.data() + At, 8);
    S.Name = LongName(Bytes, Image, Name);
    Read(Bytes, At + PeSecVirtualSize, S.VirtualSize);
    Read(Bytes, At + 12, S.VirtualAddress);
    Read(Bytes, At + PeSecRawSize, S.RawSize);
    Read(Bytes, At + PeSecRawOffset, S.RawOffset);
    Read(Bytes, At + 36, S.Characteristics);
    Image.Sections.push_back(S);
  }
  ParseCodeView(Bytes, Image);
  return true;
}

bool MapPeImage(const std::vector<uint8_t> &Bytes, const PeImage &Image, uint64_t LoadAddress,
                std::vector<uint8_t> &Memory, std::string &Error) {
  // Zeroed first, so the part of a section beyond its file data reads as zeros.
  Memory.assign(Image.SizeOfImage, 0);
  if (Image.SizeOfHeaders > Memory.size() || Image.SizeOfHeaders > Bytes.size()) {
    Error = "headers outside the image";
    return false;
  }
  std::memcpy(Memory.data(), Bytes.data(), Image.SizeOfHeaders);
  for (const PeSection &S : Image.Sections) {
    const uint64_t Copy = S.RawSize < S.VirtualSize ? S.RawSize : S.VirtualSize;
    if (uint64_t{S.VirtualAddress} + S.VirtualSize > Memory.size() ||
        uint64_t{S.RawOffset} + Copy > Bytes.size()) {
      Error = "section " + S.Name + " outside the image";
      return false;
    }
    std::memcpy(Memory.data() + S.VirtualAddress, Bytes.data() + S.RawOffset, Copy);
  }
  const PeDirectory Relocs =
      PeDirBaseReloc < Image.Directories.size() ? Image.Directories[PeDirBaseReloc] : PeDirectory{};
  if (uint64_t{Relocs.Rva} + Relocs.Size > Memory.size()) {
    Error = "relocations outside the image";
    return false;
  }
  // Unsigned wraparound makes this work for a load address below the base too: base 0x180000000
  // loaded at 0x100000000 turns the pointer 0x180001000 into 0x100001000.
  const uint64_t Delta = LoadAddress - Image.ImageBase;
  // The blocks are read from the mapped memory by RVA, so it doesn't matter which section holds
  // them. A zero directory size skips the loop.
  for (uint64_t Block = Relocs.Rva; Block + 8 <= uint64_t{Relocs.Rva} + Relocs.Size;) {
    uint32_t Page = 0;
    uint32_t BlockSize = 0;
    Read(Memory, Block, Page);
    Read(Memory, Block + 4, BlockSize);
    // A block must cover its own 8-byte header; a size of zero would keep the loop on the same
    // block forever.
    if (BlockSize < 8 || Block + BlockSize > uint64_t{Relocs.Rva} + Relocs.Size) {
      Error = "malformed relocation block";
      return false;
    }
    for (uint64_t Entry = Block + 8; Entry + 2 <= Block + BlockSize; Entry += 2) {
      uint16_t Fixup = 0;
      Read(Memory, Entry, Fixup);
      // The top four bits are the type, the low twelve the offset in the page: 0xA010 on page
      // 0x3000 is type 10 at 0x3010.
      const unsigned Type = Fixup >> 12;
      const uint64_t At = uint64_t{Page} + (Fixup & 0xFFF);
      if (Type == 0) {
        continue; // padding
      }
      uint64_t Value = 0;
      // Type 10 adjusts a 64-bit address. The read also proves that all eight bytes lie in Memory,
      // which the write back below depends on.
      if (Type != 10 || !Read(Memory, At, Value)) {
        Error = "unsupported or out-of-image fixup";
        return false;
      }
      Value += Delta;
      std::memcpy(Memory.data() + At, &Value, sizeof(Value));
    }
    Block += BlockSize;
  }
  return true;
}

std::vector<std::string> CheckPeImage(const PeImage &Image, uint16_t ExpectedSubsystem,
                                      const std::string &SymbolFile) {
  std::vector<std::string> Problems;
  auto Directory = [&](unsigned Index) {
    return Index < Image.Directories.size() ? Image.Directories[Index] : PeDirectory{};
  };
  if (Image.Machine != PeMachineAmd64) {
    Problems.push_back("machine is not AMD64");
  }
  if (Image.Subsystem != ExpectedSubsystem) {
    Problems.push_back("subsystem " + std::to_string(Image.Subsystem) + ", expected " +
                       std::to_string(ExpectedSubsystem));
  }
  if (Directory(PeDirBaseReloc).Size == 0) {
    Problems.push_back("no base relocations");
  }
  const PeDirectory Relocs = Directory(PeDirBaseReloc);
  bool RelocsInSection = false;
  for (const PeSection &S : Image.Sections) {
    const uint64_t Start = S.VirtualAddress;
    const uint64_t End = Start + std::min(S.VirtualSize, S.RawSize);
    RelocsInSection |= Relocs.Rva >= Start && uint64_t{Relocs.Rva} + Relocs.Size <= End;
  }
  if (Relocs.Size != 0 && !RelocsInSection) {
    Problems.push_back("relocations outside the file data of any section");
  }
  if (Directory(PeDirImport).Size != 0 || Directory(PeDirImport).Rva != 0) {
    Problems.push_back("has an import table");
  }
  if (Image.SectionAlignment < 4096) {
    Problems.push_back("section alignment below 4 KiB");
  }
  if (Image.FileAlignment != 512) {
    Problems.push_back("file alignment is not 512");
  }
  if ((Image.DllCharacteristics & PeDllNxCompat) == 0) {
    Problems.push_back("NX_COMPAT clear");
  }
  for (const PeSection &S : Image.Sections) {
    if ((S.Characteristics & PeSectionWrite) && (S.Characteristics & PeSectionExecute)) {
      Problems.push_back("section " + S.Name + " is writable and executable");
    }
  }
  // The layout a loader relies on, which a tool that grows a section must keep:
  // file data and memory in section order without overlap, the header's sums.
  uint64_t FileEnd = Image.SizeOfHeaders;
  uint64_t MemoryEnd = Image.SizeOfHeaders;
  uint64_t Code = 0;
  uint64_t Initialized = 0;
  for (const PeSection &S : Image.Sections) {
    if (S.RawSize != 0 &&
        (S.RawOffset < FileEnd || uint64_t{S.RawOffset} + S.RawSize > Image.FileSize)) {
      Problems.push_back("section " + S.Name +
                         "'s file data overlaps the data before it or runs past the file");
    }
    if (Image.FileAlignment != 0 && S.RawSize % Image.FileAlignment != 0) {
      Problems.push_back("section " + S.Name +
                         "'s file size is not a multiple of the file alignment");
    }
    FileEnd = S.RawSize != 0 ? uint64_t{S.RawOffset} + S.RawSize : FileEnd;
    if (S.VirtualAddress < MemoryEnd) {
      Problems.push_back("section " + S.Name + " overlaps what comes before it in memory");
    }
    MemoryEnd = uint64_t{S.VirtualAddress} + (S.VirtualSize != 0 ? S.VirtualSize : S.RawSize);
    Code += (S.Characteristics & PeSectionCode) != 0 ? S.RawSize : 0;
    Initialized += (S.Characteristics & PeSectionInitializedData) != 0 ? S.RawSize : 0;
  }
  if (Image.SizeOfImage < MemoryEnd ||
      (Image.SectionAlignment != 0 && Image.SizeOfImage % Image.SectionAlignment != 0)) {
    Problems.push_back("SizeOfImage " + std::to_string(Image.SizeOfImage) +
                       " does not end the last section on a section-alignment boundary");
  }
  if (Image.SizeOfCode != Code) {
    Problems.push_back("SizeOfCode " + std::to_string(Image.SizeOfCode) + ", the code sections' " +
                       "file data " + std::to_string(Code));
  }
  if (Image.SizeOfInitializedData != Initialized) {
    Problems.push_back("SizeOfInitializedData " + std::to_string(Image.SizeOfInitializedData) +
                       ", the initialised sections' file data " + std::to_string(Initialized));
  }
  // A base at or above 1 MiB makes the DXE core try that address first, and
  // log an error when it is taken, before it relocates the image.
  if (Image.ImageBase != 0) {
    Problems.push_back("image base is not 0");
  }
  const PeCodeView &Cv = Image.CodeView;
  const std::string Name = Cv.Path.substr(Cv.Path.find_last_of("/\\") + 1);
  if (!Cv.Present) {
    Problems.push_back("no CodeView debug entry");
  } else if (!Cv.FileMatchesRva) {
    Problems.push_back("CodeView record: its file offset and its address disagree");
  } else if (Cv.Signature != PeCodeViewRsds) {
    Problems.push_back("CodeView record is not RSDS");
  } else if (Name != SymbolFile) {
    Problems.push_back("CodeView record names '" + Cv.Path + "', not " + SymbolFile);
  }
  return Problems;
}

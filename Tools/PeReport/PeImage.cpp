#include "PeImage.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename T> bool Read(const std::vector<uint8_t> &Bytes, uint64_t Offset, T &Value) {
  if (Offset + sizeof(T) > Bytes.size()) {
    return false;
  }
  std::memcpy(&Value, Bytes.data() + Offset, sizeof(T));
  return true;
}

} // namespace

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
      !Read(Bytes, Coff + 4, Image.TimeDateStamp) || !Read(Bytes, Coff + 16, OptionalSize) ||
      !Read(Bytes, Coff + 18, Image.FileCharacteristics)) {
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
      !Read(Bytes, Opt + PeOptInitializedData, Image.SizeOfInitializedData) ||
      !Read(Bytes, Opt + 60, Image.SizeOfHeaders) || !Read(Bytes, Opt + 24, Image.ImageBase) ||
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
    S.Name = Name;
    Read(Bytes, At + PeSecVirtualSize, S.VirtualSize);
    Read(Bytes, At + 12, S.VirtualAddress);
    Read(Bytes, At + 16, S.RawSize);
    Read(Bytes, At + 20, S.RawOffset);
    Read(Bytes, At + 36, S.Characteristics);
    Image.Sections.push_back(S);
  }
  return true;
}

bool MapPeImage(const std::vector<uint8_t> &Bytes, const PeImage &Image, uint64_t LoadAddress,
                std::vector<uint8_t> &Memory, std::string &Error) {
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
  const uint64_t Delta = LoadAddress - Image.ImageBase;
  for (uint64_t Block = Relocs.Rva; Block + 8 <= uint64_t{Relocs.Rva} + Relocs.Size;) {
    uint32_t Page = 0;
    uint32_t BlockSize = 0;
    Read(Memory, Block, Page);
    Read(Memory, Block + 4, BlockSize);
    if (BlockSize < 8 || Block + BlockSize > uint64_t{Relocs.Rva} + Relocs.Size) {
      Error = "malformed relocation block";
      return false;
    }
    for (uint64_t Entry = Block + 8; Entry + 2 <= Block + BlockSize; Entry += 2) {
      uint16_t Fixup = 0;
      Read(Memory, Entry, Fixup);
      const unsigned Type = Fixup >> 12;
      const uint64_t At = uint64_t{Page} + (Fixup & 0xFFF);
      if (Type == 0) {
        continue; // padding
      }
      uint64_t Value = 0;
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

std::vector<std::string> CheckPeImage(const PeImage &Image, uint16_t ExpectedSubsystem) {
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
  return Problems;
}

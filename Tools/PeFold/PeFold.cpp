// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "PeFold.h"

#include "PeDebug.h"
#include "PeImage.h"

#include <algorithm>
#include <cstring>

namespace {

void Put32(std::vector<uint8_t> &Bytes, uint64_t At, uint32_t Value) {
  std::memcpy(Bytes.data() + At, &Value, sizeof(Value));
}

uint32_t AlignUp(uint32_t Value, uint32_t Alignment) {
  return (Value + Alignment - 1) / Alignment * Alignment;
}

} // namespace

FoldResult FoldRelocations(std::vector<uint8_t> &Bytes, std::string &Why) {
  PeImage Image;
  if (!ParsePeImage(Bytes, Image, Why)) {
    return FoldResult::Refused;
  }
  if (Image.Sections.size() < 2 || Image.Directories.size() <= PeDirBaseReloc) {
    Why = "no relocation section to fold";
    return FoldResult::Refused;
  }
  const bool RelocationSection = std::any_of(Image.Sections.begin(), Image.Sections.end(),
                                             [](const PeSection &S) { return S.Name == ".reloc"; });
  if (Image.Directories[PeDirBaseReloc].Size == 0 && !RelocationSection) {
    Why = "the image has no relocations";
    return FoldResult::NothingToFold;
  }
  const PeSection Relocs = Image.Sections.back();
  const PeDirectory Dir = Image.Directories[PeDirBaseReloc];
  if (Relocs.Name != ".reloc" || Dir.Size == 0 || Dir.Rva != Relocs.VirtualAddress ||
      Dir.Size > Relocs.VirtualSize || Relocs.RawSize < Dir.Size ||
      uint64_t{Relocs.RawOffset} + Relocs.RawSize != Bytes.size()) {
    Why = "the relocation section is not the image's last, whole-file section";
    return FoldResult::Refused;
  }
  for (const PeDirectory &Other : Image.Directories) {
    if (&Other != &Image.Directories[PeDirBaseReloc] && Other.Size != 0 &&
        Other.Rva >= Relocs.VirtualAddress &&
        Other.Rva < Relocs.VirtualAddress + Relocs.VirtualSize) {
      Why = "another directory lies in the relocation section";
      return FoldResult::Refused;
    }
  }

  // The host: read-only, initialised, with its spare file bytes after its data.
  for (size_t I = 0; I + 1 < Image.Sections.size(); I++) {
    const PeSection &Host = Image.Sections[I];
    const uint32_t At = AlignUp(Host.VirtualSize, 4);
    if ((Host.Characteristics & PeSectionWrite) != 0 || Host.RawSize == 0 ||
        uint64_t{At} + Dir.Size > Host.RawSize ||
        uint64_t{Host.VirtualAddress} + At + Dir.Size >
            AlignUp(Host.VirtualAddress + Host.VirtualSize, Image.SectionAlignment)) {
      continue;
    }
    const uint64_t HostHeader = Image.SectionTableOffset + PeSectionHeaderSize * I;
    std::memmove(Bytes.data() + Host.RawOffset + At, Bytes.data() + Relocs.RawOffset, Dir.Size);
    Put32(Bytes, HostHeader + PeSecVirtualSize, At + Dir.Size);
    Put32(Bytes, Image.OptionalOffset + PeOptDirectories + 8 * PeDirBaseReloc,
          Host.VirtualAddress + At);

    // Drop the relocation section: its header, its file bytes, its pages.
    const uint64_t RelocHeader =
        Image.SectionTableOffset + PeSectionHeaderSize * (Image.Sections.size() - 1);
    std::memset(Bytes.data() + RelocHeader, 0, PeSectionHeaderSize);
    const uint16_t Count = static_cast<uint16_t>(Image.Sections.size() - 1);
    std::memcpy(Bytes.data() + Image.CoffOffset + PeCoffSectionCount, &Count, sizeof(Count));
    uint32_t End = 0;
    for (size_t J = 0; J + 1 < Image.Sections.size(); J++) {
      const PeSection &S = Image.Sections[J];
      const uint32_t Size = J == I ? At + Dir.Size : S.VirtualSize;
      End = std::max(End, AlignUp(S.VirtualAddress + Size, Image.SectionAlignment));
    }
    Put32(Bytes, Image.OptionalOffset + PeOptSizeOfImage, End);
    if ((Relocs.Characteristics & PeSectionInitializedData) != 0 &&
        Image.SizeOfInitializedData >= Relocs.RawSize) {
      Put32(Bytes, Image.OptionalOffset + PeOptInitializedData,
            Image.SizeOfInitializedData - Relocs.RawSize);
    }
    Bytes.resize(Relocs.RawOffset);
    return FoldResult::Folded;
  }
  Why = "no read-only section has " + std::to_string(Dir.Size) + " spare bytes";
  return FoldResult::DoesNotFit;
}

bool FoldLinkedImage(const std::vector<uint8_t> &Linked, const std::string &SymbolFile,
                     std::vector<uint8_t> &Image, std::vector<uint8_t> &Symbols,
                     std::vector<std::string> &Notes, std::string &Why) {
  uint8_t Guid[16];
  SymbolGuid(Linked, Guid);
  std::string Note;
  if (!StripDebugSections(Linked, Image, Why) ||
      !WriteCodeView(Image, SymbolFile, Guid, Why, &Note)) {
    return false;
  }
  if (!Note.empty()) {
    Notes.push_back(Note);
  }
  const FoldResult Result = FoldRelocations(Image, Why);
  if (Result == FoldResult::Refused) {
    return false;
  }
  if (Result == FoldResult::DoesNotFit) {
    Notes.push_back("relocations kept in their own section: " + Why);
  }
  return MakeSymbolFile(Linked, Image, Symbols, Why);
}

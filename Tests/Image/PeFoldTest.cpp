// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Folding the relocations must give the same image in memory, wherever the
// firmware loads it, and must leave images it cannot fold untouched.
#include "PeFold.h"
#include "PeDebug.h"
#include "PeImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The linker's image less its DWARF: the step before the fold.
std::vector<uint8_t> LoadLinkedImage(const char *Path = BOARD_SERVICES_LINKED_EFI) {
  std::ifstream In(Path, std::ios::binary);
  const std::vector<uint8_t> Linked{std::istreambuf_iterator<char>(In),
                                    std::istreambuf_iterator<char>()};
  std::vector<uint8_t> Image;
  std::string Why;
  EXPECT_TRUE(StripDebugSections(Linked, Image, Why)) << Why;
  return Image;
}

PeImage Parse(const std::vector<uint8_t> &Bytes) {
  PeImage Image;
  std::string Error;
  EXPECT_TRUE(ParsePeImage(Bytes, Image, Error)) << Error;
  return Image;
}

std::vector<uint8_t> Map(const std::vector<uint8_t> &Bytes, uint64_t LoadAddress) {
  std::vector<uint8_t> Memory;
  std::string Error;
  EXPECT_TRUE(MapPeImage(Bytes, Parse(Bytes), LoadAddress, Memory, Error)) << Error;
  return Memory;
}

class FoldTest : public testing::Test {
protected:
  void SetUp() override {
    Linked = LoadLinkedImage();
    ASSERT_GT(Linked.size(), 512u);
    Before = Parse(Linked);
    ASSERT_EQ(Before.Sections.back().Name, ".reloc");
  }
  std::vector<uint8_t> Linked;
  PeImage Before;
};

TEST_F(FoldTest, FoldedImage_LoadsToTheSameSectionsAndPassesTheCheck) {
  std::vector<uint8_t> Folded = Linked;
  std::string Why;
  ASSERT_EQ(FoldRelocations(Folded, Why), FoldResult::Folded) << Why;
  const PeImage After = Parse(Folded);
  const PeSection &Relocs = Before.Sections.back();

  EXPECT_EQ(Folded.size(), Linked.size() - Relocs.RawSize);
  EXPECT_EQ(After.Sections.size(), Before.Sections.size() - 1);
  EXPECT_EQ(After.SizeOfImage, Before.SizeOfImage - Before.SectionAlignment);
  const std::vector<std::string> Problems = CheckPeImage(After, 11, "BoardServicesDxe.debug");
  // The record is filled later, at the step before the fold.
  ASSERT_EQ(Problems.size(), 1u);
  EXPECT_NE(Problems[0].find("not RSDS"), std::string::npos) << Problems[0];

  // Loaded away from the preferred base, every byte of every section the
  // code sees is the same, and so are the relocation blocks themselves.
  const std::vector<uint8_t> AtPreferredBase = Map(Linked, Before.ImageBase);
  for (const uint64_t At : {uint64_t{0x7E3F1000}, uint64_t{0x10000}}) {
    const std::vector<uint8_t> Expected = Map(Linked, At);
    const std::vector<uint8_t> Actual = Map(Folded, At);
    ASSERT_NE(Expected, AtPreferredBase) << "nothing was relocated";
    for (size_t I = 0; I + 1 < Before.Sections.size(); I++) {
      const PeSection &S = Before.Sections[I];
      SCOPED_TRACE(S.Name);
      EXPECT_EQ(0, std::memcmp(Expected.data() + S.VirtualAddress, Actual.data() + S.VirtualAddress,
                               S.VirtualSize));
    }
    const PeDirectory Old = Before.Directories[PeDirBaseReloc];
    const PeDirectory New = After.Directories[PeDirBaseReloc];
    ASSERT_EQ(Old.Size, New.Size);
    EXPECT_EQ(0, std::memcmp(Expected.data() + Old.Rva, Actual.data() + New.Rva, Old.Size));
  }
}

// Offset of a section header's field in the file.
size_t SectionField(const PeImage &Image, size_t Section, size_t Field) {
  return Image.SectionTableOffset + PeSectionHeaderSize * Section + Field;
}

struct Unfoldable {
  const char *Name;
  FoldResult Expected;
  void (*Apply)(std::vector<uint8_t> &Bytes, const PeImage &Image);
};

const Unfoldable Unfoldables[] = {
    // Code reaching the end of its file bytes leaves no room.
    {"NoSpareBytes", FoldResult::DoesNotFit,
     [](auto &B, const PeImage &I) {
       const uint32_t Full = I.Sections[0].RawSize - 4;
       std::memcpy(B.data() + SectionField(I, 0, 8), &Full, 4);
     }},
    // Relocations are never placed where something may write over them.
    {"OnlyWritableRoom", FoldResult::DoesNotFit,
     [](auto &B, const PeImage &I) { B[SectionField(I, 0, 36) + 3] |= 0x80; }},
    {"RelocationsNotLast", FoldResult::Refused,
     [](auto &B, const PeImage &I) {
       std::memcpy(B.data() + SectionField(I, I.Sections.size() - 1, 0), ".other\0", 8);
     }},
    {"TrailingBytes", FoldResult::Refused, [](auto &B, const PeImage &) { B.push_back(0); }},
};

// Failure messages name the case, not the record's bytes.
void PrintTo(const Unfoldable &U, std::ostream *Out) { *Out << U.Name; }

class FoldRefusal : public FoldTest, public testing::WithParamInterface<Unfoldable> {};

TEST_P(FoldRefusal, ImageIsLeftAsItWas) {
  std::vector<uint8_t> Bytes = Linked;
  GetParam().Apply(Bytes, Before);
  const std::vector<uint8_t> Original = Bytes;
  std::string Why;
  EXPECT_EQ(FoldRelocations(Bytes, Why), GetParam().Expected);
  EXPECT_FALSE(Why.empty());
  EXPECT_EQ(Bytes, Original);
}

// Code that addresses only relative to itself (the clean-up trigger's) gets
// no relocation section from the linker: there is nothing to fold, and the
// image is not refused.
TEST(Fold, ImageWithoutRelocations_IsLeftAsItWas) {
  std::vector<uint8_t> Bytes = LoadLinkedImage(PLATFORM_NO_RELOCATIONS_LINKED_EFI);
  const PeImage Image = Parse(Bytes);
  ASSERT_EQ(Image.Directories[PeDirBaseReloc].Size, 0u) << "the fixture gained relocations";
  const std::vector<uint8_t> Original = Bytes;
  std::string Why;
  EXPECT_EQ(FoldRelocations(Bytes, Why), FoldResult::NothingToFold);
  EXPECT_EQ(Bytes, Original);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FoldRefusal, testing::ValuesIn(Unfoldables),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace

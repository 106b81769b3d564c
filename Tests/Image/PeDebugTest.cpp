// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Symbols that describe the shipped bytes: every image we build names its
// symbol file, the symbol file holds the image's loaded sections byte for
// byte, and the code is what a link without symbols gives.
#include "PeDebug.h"
#include "PeImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// A CodeView RSDS record: "RSDS", the GUID, the age, then the name and its NUL.
constexpr uint32_t RsdsHeader = 4 + 16 + 4;

std::vector<uint8_t> Load(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

PeImage Parse(const std::vector<uint8_t> &Bytes) {
  PeImage Image;
  std::string Error;
  EXPECT_TRUE(ParsePeImage(Bytes, Image, Error)) << Error;
  return Image;
}

const PeSection *Find(const PeImage &Image, const std::string &Name) {
  for (const PeSection &S : Image.Sections) {
    if (S.Name == Name) {
      return &S;
    }
  }
  return nullptr;
}

std::string FileName(const std::string &Path) { return Path.substr(Path.find_last_of('/') + 1); }

struct BuiltImage {
  std::string Image, Symbols;
};

std::vector<BuiltImage> BuiltImages() {
  std::ifstream In(BUILT_IMAGES);
  std::vector<BuiltImage> Images;
  // Paths may hold spaces: each has a line of its own.
  for (BuiltImage B; std::getline(In, B.Image) && std::getline(In, B.Symbols);) {
    Images.push_back(B);
  }
  return Images;
}

TEST(Symbols, EveryBuiltImage_NamesItsSymbolFileWhichHoldsItsLoadedBytes) {
  const std::vector<BuiltImage> Images = BuiltImages();
  // The driver is built in every configuration; the board's images only with the board.
  ASSERT_FALSE(Images.empty()) << BUILT_IMAGES << ": no image listed (or the file is missing)";
  EXPECT_TRUE(std::any_of(Images.begin(), Images.end(),
                          [](const BuiltImage &B) { return B.Image == BOARD_SERVICES_EFI; }))
      << BUILT_IMAGES << ": the driver " << BOARD_SERVICES_EFI << " is not listed";
  std::set<std::vector<uint8_t>> Guids;
  for (const BuiltImage &Built : Images) {
    SCOPED_TRACE(Built.Image);
    const std::vector<uint8_t> Bytes = Load(Built.Image);
    const std::vector<uint8_t> SymbolBytes = Load(Built.Symbols);
    ASSERT_FALSE(Bytes.empty());
    ASSERT_FALSE(SymbolBytes.empty());
    const PeImage Image = Parse(Bytes);
    const PeImage Symbols = Parse(SymbolBytes);

    EXPECT_EQ(Image.ImageBase, 0u);
    const PeCodeView &Cv = Image.CodeView;
    ASSERT_TRUE(Cv.Present);
    EXPECT_TRUE(Cv.FileMatchesRva);
    EXPECT_EQ(Cv.Signature, PeCodeViewRsds);
    EXPECT_EQ(Cv.Age, 1u);
    EXPECT_EQ(Cv.Path, FileName(Built.Symbols));
    EXPECT_EQ(Cv.Size, RsdsHeader + Cv.Path.size() + 1);
    EXPECT_TRUE(Guids.insert(std::vector<uint8_t>(Cv.Guid, Cv.Guid + 16)).second)
        << "a GUID another image has too";
    for (const PeSection &S : Image.Sections) {
      EXPECT_EQ(S.Name.rfind(".debug", 0), std::string::npos) << S.Name << " shipped";
    }
    EXPECT_EQ(Image.SymbolTableOffset, 0u);

    // The loaded sections, at the same addresses and with the same bytes.
    for (const PeSection &S : Image.Sections) {
      SCOPED_TRACE(S.Name);
      const PeSection *Twin = Find(Symbols, S.Name);
      ASSERT_NE(Twin, nullptr);
      EXPECT_EQ(Twin->VirtualAddress, S.VirtualAddress);
      EXPECT_EQ(Twin->VirtualSize, S.VirtualSize);
      ASSERT_EQ(Twin->RawSize, S.RawSize);
      EXPECT_EQ(0, std::memcmp(SymbolBytes.data() + Twin->RawOffset, Bytes.data() + S.RawOffset,
                               S.RawSize));
    }
    EXPECT_EQ(Symbols.ImageBase, 0u);
    EXPECT_EQ(Symbols.EntryPoint, Image.EntryPoint);
    // The debugger finds the record and the relocations through the directories.
    ASSERT_EQ(Symbols.Directories.size(), Image.Directories.size());
    for (size_t I = 0; I < Image.Directories.size(); I++) {
      EXPECT_EQ(Symbols.Directories[I].Rva, Image.Directories[I].Rva) << "directory " << I;
      EXPECT_EQ(Symbols.Directories[I].Size, Image.Directories[I].Size) << "directory " << I;
    }
    for (const char *Dwarf : {".debug_info", ".debug_line", ".debug_abbrev"}) {
      EXPECT_NE(Find(Symbols, Dwarf), nullptr) << Dwarf;
    }
  }
}

// The linker turns off /opt:ref and /opt:icf under /debug unless told
// otherwise; symbols made that way describe other code.
TEST(Symbols, DriverCode_IsWhatALinkWithoutDebugGives) {
  const std::vector<uint8_t> Shipped = Load(BOARD_SERVICES_EFI);
  const std::vector<uint8_t> Plain = Load(BOARD_SERVICES_NODEBUG_EFI);
  ASSERT_FALSE(Shipped.empty());
  ASSERT_FALSE(Plain.empty());
  const PeImage S = Parse(Shipped);
  const PeImage P = Parse(Plain);
  const PeSection *Code = Find(S, ".text");
  const PeSection *PlainCode = Find(P, ".text");
  ASSERT_NE(Code, nullptr);
  ASSERT_NE(PlainCode, nullptr);
  ASSERT_EQ(Code->VirtualAddress, PlainCode->VirtualAddress);
  // Code and read-only data, up to where the debug directory begins.
  const uint32_t Length = PlainCode->VirtualSize;
  ASSERT_LE(Code->VirtualAddress + Length, S.Directories[PeDirDebug].Rva);
  EXPECT_EQ(0, std::memcmp(Shipped.data() + Code->RawOffset, Plain.data() + PlainCode->RawOffset,
                           Length));
  EXPECT_EQ(S.EntryPoint, P.EntryPoint);
  EXPECT_EQ(Find(S, ".data")->VirtualSize, Find(P, ".data")->VirtualSize);
}

// The stripped image's headers are what the linker writes for an image
// without DWARF: the linker is the reference for what it leaves out.
TEST(Symbols, StrippedImage_HasTheHeadersOfALinkWithoutDwarf) {
  const std::vector<uint8_t> Linked = Load(BOARD_SERVICES_LINKED_EFI);
  const PeImage Plain = Parse(Load(BOARD_SERVICES_NODEBUG_EFI));
  std::vector<uint8_t> Bytes;
  std::string Why;
  ASSERT_TRUE(StripDebugSections(Linked, Bytes, Why)) << Why;
  const PeImage Image = Parse(Bytes);
  EXPECT_EQ(Image.SizeOfHeaders, Plain.SizeOfHeaders);
  EXPECT_EQ(Image.SizeOfImage, Plain.SizeOfImage);
  EXPECT_EQ(Image.SizeOfInitializedData, Plain.SizeOfInitializedData);
  EXPECT_EQ(Bytes.size(), Plain.FileSize);
  ASSERT_EQ(Image.Sections.size(), Plain.Sections.size());
  for (size_t I = 0; I < Image.Sections.size(); I++) {
    EXPECT_EQ(Image.Sections[I].Name, Plain.Sections[I].Name);
    EXPECT_EQ(Image.Sections[I].RawOffset, Plain.Sections[I].RawOffset);
  }
  // The placeholder the linker reserved, now found at its new file offset.
  EXPECT_TRUE(Image.CodeView.Present);
  EXPECT_TRUE(Image.CodeView.FileMatchesRva);
}

TEST(Symbols, DriverGuid_IsMadeFromItsLinkedImage) {
  uint8_t FromLink[16];
  SymbolGuid(Load(BOARD_SERVICES_LINKED_EFI), FromLink);
  const PeImage Shipped = Parse(Load(BOARD_SERVICES_EFI));
  EXPECT_EQ(0, std::memcmp(Shipped.CodeView.Guid, FromLink, 16));
}

uint32_t AlignUp(uint32_t Value, uint32_t Alignment) {
  return (Value + Alignment - 1) / Alignment * Alignment;
}

// The record may grow to the last spare byte of its section's file data and
// leave the file as it is; a byte more grows the section by a file unit, and
// the data after it moves down the file and loads as before. Into the next
// section's memory it may not grow.
TEST(Symbols, RecordPastTheSpareBytes_GrowsItsSectionUpToTheNextSectionsMemory) {
  std::vector<uint8_t> Stripped;
  std::string Why;
  ASSERT_TRUE(StripDebugSections(Load(BOARD_SERVICES_LINKED_EFI), Stripped, Why)) << Why;
  const PeImage Image = Parse(Stripped);
  const PeCodeView &Cv = Image.CodeView;
  const auto Holder =
      std::find_if(Image.Sections.begin(), Image.Sections.end(), [&](const auto &S) {
        return Cv.Rva >= S.VirtualAddress && Cv.Rva < S.VirtualAddress + S.VirtualSize;
      });
  ASSERT_NE(Holder, Image.Sections.end());
  const size_t Index = static_cast<size_t>(Holder - Image.Sections.begin());
  ASSERT_LT(Index + 1, Image.Sections.size());
  // The driver's relocations, still in their own section: the file data that moves.
  const PeSection &Follower = Image.Sections.back();
  ASSERT_NE(Follower.RawSize, 0u);
  const uint32_t Offset = Cv.Rva - Holder->VirtualAddress;
  const uint32_t FileRoom = Holder->RawSize - Offset;
  const uint32_t MemoryRoom = (Holder + 1)->VirtualAddress - Cv.Rva;
  ASSERT_GT(FileRoom, RsdsHeader + 1 + 6);
  ASSERT_GT(MemoryRoom, FileRoom + Image.FileAlignment);
  std::vector<uint8_t> Loaded;
  ASSERT_TRUE(MapPeImage(Stripped, Image, 0x7E3F1000, Loaded, Why)) << Why;

  const uint8_t Guid[16] = {1};
  for (const uint32_t Room : {FileRoom, FileRoom + 1, MemoryRoom, MemoryRoom + 1}) {
    SCOPED_TRACE(Room);
    std::vector<uint8_t> Bytes = Stripped;
    const std::string Name = std::string(Room - RsdsHeader - 1 - 6, 'n') + ".debug";
    std::string Note;
    const bool Fits = Room <= MemoryRoom;
    ASSERT_EQ(WriteCodeView(Bytes, Name, Guid, Why, &Note), Fits) << Why;
    if (!Fits) {
      EXPECT_NE(Why.find("no room"), std::string::npos) << Why;
      EXPECT_EQ(Bytes, Stripped);
      continue;
    }
    const uint32_t Grown = AlignUp(Offset + Room, Image.FileAlignment) - Holder->RawSize;
    EXPECT_EQ(Grown == 0, Room == FileRoom);
    EXPECT_EQ(Note.empty(), Grown == 0) << Note;
    const PeImage Written = Parse(Bytes);
    EXPECT_EQ(Written.CodeView.Path, Name);
    EXPECT_EQ(Written.CodeView.Size, Room);
    EXPECT_EQ(Written.Sections[Index].RawSize, Holder->RawSize + Grown);
    EXPECT_EQ(Written.Sections.back().RawOffset, Follower.RawOffset + Grown);
    EXPECT_EQ(Bytes.size(), Stripped.size() + Grown);
    EXPECT_EQ(Written.SizeOfImage, Image.SizeOfImage);
    const std::vector<std::string> Problems = CheckPeImage(Written, 11, Name);
    EXPECT_TRUE(Problems.empty()) << Problems.front();

    // Loaded and relocated, only the record and the entry giving its size differ.
    std::vector<uint8_t> Memory;
    ASSERT_TRUE(MapPeImage(Bytes, Written, 0x7E3F1000, Memory, Why)) << Why;
    ASSERT_EQ(Memory.size(), Loaded.size());
    std::vector<uint8_t> Expected = Loaded;
    const PeDirectory Entry = Image.Directories[PeDirDebug];
    for (std::vector<uint8_t> *M : {&Memory, &Expected}) {
      std::memset(M->data() + Cv.Rva, 0, Room);
      std::memset(M->data() + Entry.Rva, 0, Entry.Size);
    }
    // The headers changed; the sections' memory did not.
    EXPECT_TRUE(std::equal(Memory.begin() + Image.SizeOfHeaders, Memory.end(),
                           Expected.begin() + Image.SizeOfHeaders));
  }
}

TEST(Symbols, Guid_FollowsEveryByteOfTheLink) {
  std::vector<uint8_t> Linked = Load(BOARD_SERVICES_LINKED_EFI);
  uint8_t First[16], Again[16], Changed[16];
  SymbolGuid(Linked, First);
  SymbolGuid(Linked, Again);
  Linked.back() ^= 1; // the last byte of the string table
  SymbolGuid(Linked, Changed);
  EXPECT_EQ(0, std::memcmp(First, Again, 16));
  EXPECT_NE(0, std::memcmp(First, Changed, 16));
  EXPECT_EQ(First[7] >> 4, 8); // version: made from the bytes by us
}

struct Unwritable {
  const char *Name;
  const char *Expected;
  const char *SymbolFile;
  void (*Apply)(std::vector<uint8_t> &Bytes, const PeImage &Image);
};

const Unwritable Unwritables[] = {
    // Something after the record would be overwritten as it grows.
    {"RecordDoesNotEndItsSection", "does not end", "X.debug",
     [](auto &B, const PeImage &I) {
       const uint32_t Longer = I.Sections[0].VirtualSize + 4;
       std::memcpy(B.data() + I.SectionTableOffset + PeSecVirtualSize, &Longer, 4);
     }},
    {"NoRoomForTheName", "no room", nullptr, [](auto &, const PeImage &) {}},
    {"NoRecord", "no CodeView", "X.debug",
     [](auto &B, const PeImage &I) {
       std::memset(B.data() + I.OptionalOffset + PeOptDirectories + 8 * PeDirDebug, 0, 8);
     }},
};

void PrintTo(const Unwritable &U, std::ostream *Out) { *Out << U.Name; }

class CodeViewRefusal : public testing::TestWithParam<Unwritable> {};

TEST_P(CodeViewRefusal, ImageIsLeftAsItWas) {
  std::vector<uint8_t> Bytes;
  std::string Why;
  ASSERT_TRUE(StripDebugSections(Load(BOARD_SERVICES_LINKED_EFI), Bytes, Why)) << Why;
  GetParam().Apply(Bytes, Parse(Bytes));
  const std::vector<uint8_t> Before = Bytes;
  // A name longer than the room before the next section's memory.
  const std::string SymbolFile =
      GetParam().SymbolFile ? GetParam().SymbolFile : std::string(4096, 'n') + ".debug";
  const uint8_t Guid[16] = {};
  EXPECT_FALSE(WriteCodeView(Bytes, SymbolFile, Guid, Why));
  EXPECT_NE(Why.find(GetParam().Expected), std::string::npos) << Why;
  EXPECT_EQ(Bytes, Before);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CodeViewRefusal, testing::ValuesIn(Unwritables),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(Symbols, ImageWithoutDwarf_IsRefused) {
  std::vector<uint8_t> Image;
  std::string Why;
  EXPECT_FALSE(StripDebugSections(Load(BOARD_SERVICES_NODEBUG_EFI), Image, Why));
  EXPECT_NE(Why.find("no DWARF"), std::string::npos) << Why;
}

} // namespace

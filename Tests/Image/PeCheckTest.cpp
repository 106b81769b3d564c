// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The image check must pass on the built driver and fail on each broken variant.
#include "PeImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The symbol file the driver's CodeView entry must name.
constexpr char DriverSymbolFile[] = "BoardServicesDxe.debug";

std::vector<uint8_t> LoadDriverImage() {
  std::ifstream In(BOARD_SERVICES_EFI, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

uint32_t Get32(const std::vector<uint8_t> &B, size_t At) {
  uint32_t V;
  std::memcpy(&V, B.data() + At, 4);
  return V;
}

void Put16(std::vector<uint8_t> &B, size_t At, uint16_t V) { std::memcpy(B.data() + At, &V, 2); }
void Put32(std::vector<uint8_t> &B, size_t At, uint32_t V) { std::memcpy(B.data() + At, &V, 4); }
void Put64(std::vector<uint8_t> &B, size_t At, uint64_t V) { std::memcpy(B.data() + At, &V, 8); }

// Offsets of the headers inside the file, found the same way a loader does.
struct Layout {
  size_t Coff, Optional, Sections;
  explicit Layout(const std::vector<uint8_t> &B)
      : Coff(Get32(B, 0x3C) + 4), Optional(Coff + 20),
        Sections(Optional + (B[Coff + 16] | (B[Coff + 17] << 8))) {}
};

// The debug directory's entry in the file (it sits in the first section) and
// the CodeView record it points at.
size_t DebugEntry(const std::vector<uint8_t> &B, const Layout &L) {
  return Get32(B, L.Optional + 112 + 8 * 6) - Get32(B, L.Sections + 12) + Get32(B, L.Sections + 20);
}
size_t CodeViewRecord(const std::vector<uint8_t> &B, const Layout &L) {
  return Get32(B, DebugEntry(B, L) + 24);
}

std::vector<std::string> Check(const std::vector<uint8_t> &Bytes) {
  PeImage Image;
  std::string Error;
  EXPECT_TRUE(ParsePeImage(Bytes, Image, Error)) << Error;
  return CheckPeImage(Image, 11, DriverSymbolFile);
}

TEST(ImageCheck, BuiltDriver_PassesEveryRule) {
  const std::vector<uint8_t> Bytes = LoadDriverImage();
  ASSERT_FALSE(Bytes.empty());
  const std::vector<std::string> Problems = Check(Bytes);
  EXPECT_TRUE(Problems.empty()) << Problems.front();

  // Every relocation block parses and every fixup lands inside the image.
  PeImage Image;
  std::string Error;
  ASSERT_TRUE(ParsePeImage(Bytes, Image, Error));
  std::vector<uint8_t> Memory;
  EXPECT_TRUE(MapPeImage(Bytes, Image, 0x7E3F1000, Memory, Error)) << Error;
}

std::vector<uint8_t> LoadImage(const char *Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The platform modules ship beside the driver and are held to its rules; the
// trigger's code addresses only relative to itself, so it has no relocations
// to carry and loads anywhere as it is.
TEST(ImageCheck, ShippedPlatformModules_PassTheDriversRules) {
  const struct {
    const char *Path, *SymbolFile;
    std::vector<std::string> Expected;
  } Modules[] = {
      {PLATFORM_SMBIOS_EDIT_EFI, "BoardSmbiosEditDxe.debug", {}},
      {PLATFORM_CLEANUP_TRIGGER_EFI, "BoardCleanupTriggerDxe.debug", {"no base relocations"}}};
  for (const auto &M : Modules) {
    SCOPED_TRACE(M.Path);
    const std::vector<uint8_t> Bytes = LoadImage(M.Path);
    PeImage Image;
    std::string Error;
    ASSERT_TRUE(ParsePeImage(Bytes, Image, Error)) << Error;
    EXPECT_EQ(CheckPeImage(Image, 11, M.SymbolFile), M.Expected);
  }
}

struct Breakage {
  const char *Name;
  const char *Expected; // text the check must report
  void (*Apply)(std::vector<uint8_t> &Bytes, const Layout &L);
};

const Breakage Breakages[] = {
    {"Machine", "machine", [](auto &B, const Layout &L) { Put16(B, L.Coff, 0x014C); }},
    {"Subsystem", "subsystem", [](auto &B, const Layout &L) { Put16(B, L.Optional + 68, 10); }},
    {"NoRelocations", "relocations",
     [](auto &B, const Layout &L) { Put32(B, L.Optional + 112 + 8 * 5 + 4, 0); }},
    {"RelocationsOutsideSections", "relocations outside",
     [](auto &B, const Layout &L) { Put32(B, L.Optional + 112 + 8 * 5, 0x9000); }},
    {"ImportTable", "import",
     [](auto &B, const Layout &L) { Put32(B, L.Optional + 112 + 8 * 1, 0x1000); }},
    {"SmallAlignment", "alignment",
     [](auto &B, const Layout &L) { Put32(B, L.Optional + 32, 512); }},
    {"NxClear", "NX_COMPAT",
     [](auto &B, const Layout &L) { B[L.Optional + 70 + 1] &= static_cast<uint8_t>(~0x01); }},
    {"WritableCode", "writable and executable",
     [](auto &B, const Layout &L) { B[L.Sections + 36 + 3] |= 0x80; }},
    // The linker's default base: the DXE core first tries to load the image there.
    {"LinkerDefaultBase", "image base",
     [](auto &B, const Layout &L) { Put64(B, L.Optional + 24, 0x140000000); }},
    {"NoDebugDirectory", "no CodeView",
     [](auto &B, const Layout &L) { Put32(B, L.Optional + 112 + 8 * 6 + 4, 0); }},
    {"NotCodeView", "no CodeView",
     [](auto &B, const Layout &L) { Put32(B, DebugEntry(B, L) + 12, 1); }},
    // As the linker leaves it without a PDB: no signature, no path.
    {"UnfilledRecord", "not RSDS",
     [](auto &B, const Layout &L) { Put32(B, CodeViewRecord(B, L), 0xCCCCCCCC); }},
    {"NamesAnotherFile", "not BoardServicesDxe.debug",
     [](auto &B, const Layout &L) { B[CodeViewRecord(B, L) + 24] = 'X'; }},
    // The firmware reads the record at its address, a file-based tool at its offset.
    {"RecordOffsetAstray", "file offset",
     [](auto &B, const Layout &L) { Put32(B, DebugEntry(B, L) + 24, CodeViewRecord(B, L) - 8); }},
    // The layout: what a tool that grows a section must keep.
    {"SizeOfCodeStale", "SizeOfCode",
     [](auto &B, const Layout &L) { Put32(B, L.Optional + 4, Get32(B, L.Optional + 4) + 512); }},
    {"InitializedDataStale", "SizeOfInitializedData",
     [](auto &B, const Layout &L) { Put32(B, L.Optional + 8, Get32(B, L.Optional + 8) + 512); }},
    {"SizeOfImageShort", "SizeOfImage",
     [](auto &B, const Layout &L) { Put32(B, L.Optional + 56, Get32(B, L.Sections + 40 + 12)); }},
    {"CodePastTheFileEnd", "runs past the file",
     [](auto &B, const Layout &L) {
       const uint32_t Longer = Get32(B, L.Sections + 16) + 512;
       Put32(B, L.Sections + 16, Longer);
       Put32(B, L.Optional + 4, Longer);
     }},
    {"CodeOffTheFileAlignment", "not a multiple of the file alignment",
     [](auto &B, const Layout &L) {
       const uint32_t Shorter = Get32(B, L.Sections + 16) - 16;
       Put32(B, L.Sections + 16, Shorter);
       Put32(B, L.Optional + 4, Shorter);
     }},
    {"DataOverTheCode", "overlaps what comes before it in memory",
     [](auto &B, const Layout &L) {
       Put32(B, L.Sections + 40 + 12, Get32(B, L.Sections + 12) + Get32(B, L.Sections + 8) - 4);
     }},
};

// Failure messages name the case, not the record's bytes.
void PrintTo(const Breakage &B, std::ostream *Out) { *Out << B.Name; }

class ImageCheckBreakage : public testing::TestWithParam<Breakage> {};

TEST_P(ImageCheckBreakage, BrokenImage_IsReported) {
  std::vector<uint8_t> Bytes = LoadDriverImage();
  ASSERT_GT(Bytes.size(), 512u);
  GetParam().Apply(Bytes, Layout(Bytes));
  const std::vector<std::string> Problems = Check(Bytes);
  ASSERT_EQ(Problems.size(), 1u);
  EXPECT_NE(Problems[0].find(GetParam().Expected), std::string::npos) << Problems[0];
}

INSTANTIATE_TEST_SUITE_P(Rules, ImageCheckBreakage, testing::ValuesIn(Breakages),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace

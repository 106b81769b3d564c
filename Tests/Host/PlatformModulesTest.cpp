// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The shipped platform-side modules' sources (the PCD bridge, the
// register-access module and the named-PCD reads they share) on the host
// runtime: a PI PCD protocol stands for the platform's database, holding what
// each case puts in it (HostRuntimeLib/HostPiPcdDatabase), and the driver's
// image is a page of code whose one routine calls what it is given, so that
// the bridge sees a call returning into the driver.
#include "PcdBridge.h"
#include "RegisterAccess.h"

#include <BoardFacts.h>
#include <FaultHook.h>
#include <Library/NamedPcd.h>
#include <Runtime.h>

#include <Protocol/LoadedImage.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

namespace {

// A read the platform's database would refuse (a DEBUG build's ASSERT) fails
// the test that made it.
void FailOnFault(const char *Message) { ADD_FAILURE() << Message; }
[[maybe_unused]] const Host::FaultHandler Previous = Host::SetFaultHandler(FailOnFault);

// A token space other than the package's, holding the same numbers.
constexpr EFI_GUID OtherSpace = Facts::Guid::Pcd;

class Platform : public Host::Runtime {
public:
  VOID CopyFromDevice(VOID *, UINT64, UINTN) override { ADD_FAILURE() << "no device memory"; }
};

class PlatformModuleTest : public ::testing::Test {
protected:
  void Publish() { Fw.Protocols.InstallNew(Facts::NamedPcd::PiPcd, Fw.PiPcd.Protocol()); }
  void Set(bool InOurSpace, UINTN Number, UINTN Size, UINT64 V) {
    Fw.PiPcd.Set(InOurSpace ? Facts::NamedPcd::TokenSpace : OtherSpace, Number, Size, V);
  }
  EFI_BOOT_SERVICES *Bs() { return Fw.BootServicesTable(); }

  Platform Fw;
};

TEST(NamedPcdTest, ReadsTheTokenOnlyWhenThePlatformSetItAtItsSize) {
  constexpr UINTN Locator = Facts::Token::LanBridgeLocator;
  constexpr UINTN Base = Facts::Token::PcieConfigBase;
  constexpr UINTN Flag = Facts::Token::BoardVariantFlag;
  struct Case {
    const char *What;
    bool Published;
    bool InOurSpace; // where the platform put token Locator
    UINTN SetSize;   // 0: not set at all
    UINT64 Expected32;
  } Cases[] = {
      {"set in the package's space", true, true, 4, 0x120010},
      {"no PI PCD protocol", false, true, 4, Facts::NamedPcd::ResourceLocatorDefault},
      {"the package's space missing (the number is another space's)", true, false, 4,
       Facts::NamedPcd::ResourceLocatorDefault},
      {"set at another size", true, true, 8, Facts::NamedPcd::ResourceLocatorDefault},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    Platform Fresh; // one runtime per case: the databases start empty
    const EFI_GUID &Space = C.InOurSpace ? Facts::NamedPcd::TokenSpace : OtherSpace;
    if (C.SetSize != 0) {
      Fresh.PiPcd.Set(Space, Locator, C.SetSize, 0x120010);
    }
    Fresh.PiPcd.Set(Space, Flag, 1, 1);
    if (C.Published) {
      Fresh.Protocols.InstallNew(Facts::NamedPcd::PiPcd, Fresh.PiPcd.Protocol());
    }
    EXPECT_EQ(NamedPcdRead(Fresh.BootServicesTable(), Locator, 4), C.Expected32);
    // A token of the space the platform left unset takes its default.
    EXPECT_EQ(NamedPcdRead(Fresh.BootServicesTable(), Base, 8), 0u);
    EXPECT_EQ(NamedPcdRead(Fresh.BootServicesTable(), Flag, 1),
              C.Published && C.InOurSpace ? 1u : 0u);
  }
}

TEST(NamedPcdTest, DefaultsAreTheFacts) {
  for (UINTN I = 0; I < std::size(Facts::NamedPcd::Numbers); I++) {
    EXPECT_EQ(NamedPcdDefault(Facts::NamedPcd::Widths[I] / 8), Facts::NamedPcd::Defaults[I])
        << Facts::NamedPcd::Names[I];
  }
  EXPECT_EQ(NamedPcdDefault(4), Facts::NamedPcd::ResourceLocatorDefault);
}

TEST(RegisterAccessAddressTest, ServesPciConfigurationOnSegmentZeroAndRefusesTheRest) {
  constexpr UINT64 Base = 0xB0000000;
  constexpr UINT32 Uplink = 0x17u << 20 | 0xA2; // 17:00.0, register 0xA2
  constexpr UINT32 Pci = Facts::RegisterRequest::PciConfigClass;
  struct Case {
    const char *What;
    BOARD_REGISTER_ADDRESS Request;
    UINTN Expected;
  } Cases[] = {
      {"the uplink's link status", {{Uplink, 0, Pci, 0}}, Base + Uplink},
      {"the last register of bus 255", {{0x0FFFFFFF, 0, Pci, 0}}, Base + 0x0FFFFFFF},
      {"bits 28-31 of word 0", {{0x10000000 | Uplink, 0, Pci, 0}}, 0},
      {"another segment", {{Uplink, 1, Pci, 0}}, 0},
      {"another access class", {{Uplink, 0, 0x100, 0}}, 0},
      {"word 3 set", {{Uplink, 0, Pci, 1}}, 0},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(RegisterAccessAddress(Base, C.Request), C.Expected) << C.What;
  }
}

TEST_F(PlatformModuleTest, RegisterAccessInstallsOverTheNamedBaseAndNotWithoutIt) {
  Publish();
  EXPECT_EQ(RegisterAccessInstall(Bs()), EFI_NOT_FOUND); // the base unset
  EXPECT_EQ(Fw.Protocols.InstanceCount(Facts::Guid::RegisterAccess), 0u);

  Set(true, Facts::Token::PcieConfigBase, 8, 0xE0000000);
  ASSERT_EQ(RegisterAccessInstall(Bs()), EFI_SUCCESS);
  auto *Access = static_cast<BOARD_REGISTER_ACCESS_PROTOCOL *>(
      Fw.Protocols.FirstInstance(Facts::Guid::RegisterAccess));
  ASSERT_NE(Access, nullptr);
  BOARD_REGISTER_ADDRESS Request = {
      {0x3u << 15 | 0x1A, 0, Facts::RegisterRequest::PciConfigClass, 0}};
  EXPECT_EQ(Access->GetRegisterAddress(&Request), 0xE0000000u + (0x3u << 15 | 0x1A));
}

// The platform's own numbered table: every token answers a value of its
// own, which no named PCD holds.
constexpr UINT64 PlatformValue(UINTN Number) { return 0x5A5A5A5A00000000ULL | Number; }
UINT8 EFIAPI PlatformGet8(UINTN N) { return static_cast<UINT8>(PlatformValue(N)); }
UINT32 EFIAPI PlatformGet32(UINTN N) { return static_cast<UINT32>(PlatformValue(N)); }
UINT64 EFIAPI PlatformGet64(UINTN N) { return PlatformValue(N); }

// A loaded image of one routine: Call(Member, Number) calls the EFIAPI
// member with Number and returns what it returned, from inside the image.
class CodeImage {
public:
  explicit CodeImage(const EFI_GUID &File) {
    static constexpr UINT8 Code[] = {
        0x48, 0x83, 0xEC, 0x28, // sub rsp, 40: the callee's home space, aligned
        0x48, 0x89, 0xF8,       // mov rax, rdi
        0x48, 0x89, 0xF1,       // mov rcx, rsi: the first argument, EFIAPI
        0xFF, 0xD0,             // call rax
        0x48, 0x83, 0xC4, 0x28, // add rsp, 40
        0xC3};                  // ret
    Page = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(Page, MAP_FAILED);
    std::memcpy(Page, Code, sizeof(Code));
    EXPECT_EQ(mprotect(Page, Size, PROT_READ | PROT_EXEC), 0);
    Node = {{MediaDevicePathType, FirmwareFileSubType, {sizeof(FirmwareFileNode), 0}}, File};
    Loaded.FilePath = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(&Node);
    Loaded.ImageBase = Page;
    Loaded.ImageSize = Size;
  }
  ~CodeImage() { munmap(Page, Size); }
  template <typename Member> UINT64 Call(Member Fn, UINTN Number) const {
    using Routine = UINT64 (*)(VOID *, UINTN);
    return reinterpret_cast<Routine>(Page)(reinterpret_cast<VOID *>(Fn), Number);
  }
  EFI_LOADED_IMAGE_PROTOCOL Loaded{};

private:
  static constexpr UINTN Size = 4096;
  VOID *Page;
  FirmwareFileNode Node;
};

class PcdBridgeTest : public PlatformModuleTest {
protected:
  void SetUp() override {
    Fw.Protocols.InstallNew(Facts::Guid::Pcd, &Numbered);
    Publish();
  }
  // The table the driver finds, once the bridge stands.
  PCD_PROTOCOL *Found() {
    VOID *Table = nullptr;
    EXPECT_EQ(Bs()->LocateProtocol(&Facts::Guid::Pcd, nullptr, &Table), EFI_SUCCESS);
    return static_cast<PCD_PROTOCOL *>(Table);
  }
  void Load(CodeImage &Image) { Fw.Protocols.InstallNew(LoadedImageProtocolGuid, &Image.Loaded); }

  PCD_PROTOCOL Numbered = {nullptr, PlatformGet8, nullptr, PlatformGet32, PlatformGet64, {}};
  CodeImage Driver{Facts::Module::DriverFile};
  CodeImage Other{Facts::Module::PlatformFile};
};

TEST_F(PcdBridgeTest, AnswersTheDriversImageFromTheNamedPcdsAndEveryOtherCallerFromThePlatform) {
  constexpr UINTN Locator = Facts::Token::LanBridgeLocator;
  constexpr UINTN Base = Facts::Token::PcieConfigBase;
  constexpr UINTN Flag = Facts::Token::BoardVariantFlag;
  constexpr UINTN Unset = Facts::Setup::Rows[0].Token; // a resource the platform left out
  Set(true, Locator, 4, 0x120010);
  Set(true, Base, 8, 0xB0000000);
  Set(true, Flag, 1, 1);
  Set(false, Unset, 4, 7); // the number in another token space is another PCD
  ASSERT_EQ(PcdBridgeInstall(Bs()), EFI_SUCCESS);
  Load(Other);
  Load(Driver);
  PCD_PROTOCOL *Table = Found();
  ASSERT_NE(Table, &Numbered);
  EXPECT_EQ(static_cast<UINT32>(Driver.Call(Table->Get32, Locator)), 0x120010u);
  EXPECT_EQ(Driver.Call(Table->Get64, Base), 0xB0000000u);
  EXPECT_EQ(static_cast<UINT8>(Driver.Call(Table->Get8, Flag)), 1u);
  EXPECT_EQ(static_cast<UINT32>(Driver.Call(Table->Get32, Unset)),
            Facts::NamedPcd::ResourceLocatorDefault);
  // Read at a width the PCD does not have: the default, not a part of it.
  EXPECT_EQ(Driver.Call(Table->Get64, Locator), 0u);
  // Every other caller, in another image or in none, keeps the platform's values.
  for (UINTN Token : {Locator, Base, Flag, Unset}) {
    EXPECT_EQ(static_cast<UINT32>(Other.Call(Table->Get32, Token)),
              static_cast<UINT32>(PlatformValue(Token)));
    EXPECT_EQ(Table->Get64(Token), PlatformValue(Token));
  }
}

TEST_F(PcdBridgeTest, GivesTheDriverTheDefaultsWhenThePlatformHasNoneOfTheTokenSpace) {
  Set(false, Facts::Token::PcieConfigBase, 8, 0xE0000000); // only another space's token 107
  ASSERT_EQ(PcdBridgeInstall(Bs()), EFI_SUCCESS);
  Load(Driver);
  PCD_PROTOCOL *Table = Found();
  for (UINTN I = 0; I < std::size(Facts::NamedPcd::Numbers); I++) {
    const UINTN Number = Facts::NamedPcd::Numbers[I];
    const UINT64 Got = Facts::NamedPcd::Widths[I] == 8 ? Driver.Call(Table->Get8, Number) & 0xFF
                       : Facts::NamedPcd::Widths[I] == 32
                           ? Driver.Call(Table->Get32, Number) & 0xFFFFFFFF
                           : Driver.Call(Table->Get64, Number);
    EXPECT_EQ(Got, Facts::NamedPcd::Defaults[I]) << Facts::NamedPcd::Names[I];
  }
}

TEST_F(PcdBridgeTest, AnswersNobodyUntilTheDriversImageIsLoaded) {
  Set(true, Facts::Token::LanBridgeLocator, 4, 0x120010);
  ASSERT_EQ(PcdBridgeInstall(Bs()), EFI_SUCCESS);
  PCD_PROTOCOL *Table = Found();
  EXPECT_EQ(static_cast<UINT32>(Driver.Call(Table->Get32, Facts::Token::LanBridgeLocator)),
            static_cast<UINT32>(PlatformValue(Facts::Token::LanBridgeLocator)));
}

TEST_F(PcdBridgeTest, FollowsTheDriversLatestLoadAndStandsOnce) {
  Set(true, Facts::Token::LanBridgeLocator, 4, 0x120010);
  ASSERT_EQ(PcdBridgeInstall(Bs()), EFI_SUCCESS);
  ASSERT_EQ(PcdBridgeInstall(Bs()), EFI_SUCCESS); // a second start must not wrap itself
  Load(Driver);
  CodeImage Reloaded{Facts::Module::DriverFile}; // the same file, loaded again elsewhere
  Load(Reloaded);
  PCD_PROTOCOL *Table = Found();
  EXPECT_EQ(static_cast<UINT32>(Reloaded.Call(Table->Get32, Facts::Token::LanBridgeLocator)),
            0x120010u);
  EXPECT_EQ(Table->Get32(Facts::Token::LanBridgeLocator),
            static_cast<UINT32>(PlatformValue(Facts::Token::LanBridgeLocator)));
}

TEST(PcdBridgeWithoutDatabaseTest, InstallsNothingWithoutThePlatformsPcdProtocol) {
  Platform Fw;
  EXPECT_EQ(PcdBridgeInstall(Fw.BootServicesTable()), EFI_NOT_FOUND);
  EXPECT_EQ(Fw.Protocols.InstanceCount(Facts::Guid::Pcd), 0u);
}

} // namespace

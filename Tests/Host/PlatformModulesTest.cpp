// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The shipped register-access module's sources, and the named-PCD reads it
// shares with the bridge, on the host runtime: a PI PCD protocol standing for
// the platform's database, which holds what each case puts in it.
#include "RegisterAccess.h"

#include <BoardFacts.h>
#include <Library/NamedPcd.h>
#include <Runtime.h>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

// The platform's database: tokens by (space, number), each with its size.
struct HostPiPcd {
  std::map<std::pair<bool, UINTN>, std::pair<UINTN, UINT64>> Tokens; // (ours?, number)
  EFI_PCD_PROTOCOL Table{};
};
HostPiPcd *Db;

bool Ours(const EFI_GUID *Guid) {
  return Guid != nullptr && GuidEqual(*Guid, Facts::NamedPcd::TokenSpace);
}

// A token the database lacks stops the test, as it stops a DEBUG build.
UINT64 Value(const EFI_GUID *Guid, UINTN Number, UINTN Size) {
  const auto It = Db->Tokens.find({Ours(Guid), Number});
  if (It == Db->Tokens.end() || It->second.first != Size) {
    ADD_FAILURE() << "read of token " << Number << " that the database lacks at " << Size;
    return 0;
  }
  return It->second.second;
}
UINT8 EFIAPI Get8(const EFI_GUID *G, UINTN N) { return static_cast<UINT8>(Value(G, N, 1)); }
UINT32 EFIAPI Get32(const EFI_GUID *G, UINTN N) { return static_cast<UINT32>(Value(G, N, 4)); }
UINT64 EFIAPI Get64(const EFI_GUID *G, UINTN N) { return Value(G, N, 8); }
UINTN EFIAPI GetSize(const EFI_GUID *G, UINTN N) {
  const auto It = Db->Tokens.find({Ours(G), N});
  if (It == Db->Tokens.end()) {
    ADD_FAILURE() << "size of token " << N << " that the database lacks";
    return 0;
  }
  return It->second.first;
}
EFI_STATUS EFIAPI GetNextToken(const EFI_GUID *G, UINTN *Number) {
  const bool Space = Ours(G);
  auto It = Db->Tokens.upper_bound({Space, *Number});
  if (It == Db->Tokens.end() || It->first.first != Space) {
    // A space with no token at all is not found; the end of one gives 0.
    const bool Any = Db->Tokens.lower_bound({Space, 0}) != Db->Tokens.end() &&
                     Db->Tokens.lower_bound({Space, 0})->first.first == Space;
    *Number = 0;
    return Any ? EFI_SUCCESS : EFI_NOT_FOUND;
  }
  *Number = It->first.second;
  return EFI_SUCCESS;
}

class Platform : public Host::Runtime {
public:
  VOID CopyFromDevice(VOID *, UINT64, UINTN) override { ADD_FAILURE() << "no device memory"; }
};

class PlatformModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    Db = &Pcd;
    Pcd.Table.Get8 = Get8;
    Pcd.Table.Get32 = Get32;
    Pcd.Table.Get64 = Get64;
    Pcd.Table.GetSize = GetSize;
    Pcd.Table.GetNextToken = GetNextToken;
  }
  void Publish() { Fw.Protocols.InstallNew(Facts::NamedPcd::PiPcd, &Pcd.Table); }
  void Set(bool InOurSpace, UINTN Number, UINTN Size, UINT64 V) {
    Pcd.Tokens[{InOurSpace, Number}] = {Size, V};
  }
  EFI_BOOT_SERVICES *Bs() { return Fw.BootServicesTable(); }

  Platform Fw;
  HostPiPcd Pcd;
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
    Platform Fresh; // one runtime per case: the protocol database starts empty
    HostPiPcd Pcd;
    Db = &Pcd;
    Pcd.Table = {nullptr, Get8, nullptr, Get32,   Get64,        nullptr, nullptr,
                 GetSize, {},   nullptr, nullptr, GetNextToken, nullptr};
    if (C.SetSize != 0) {
      Pcd.Tokens[{C.InOurSpace, Locator}] = {C.SetSize, 0x120010};
    }
    Pcd.Tokens[{C.InOurSpace, Flag}] = {1, 1};
    if (C.Published) {
      Fresh.Protocols.InstallNew(Facts::NamedPcd::PiPcd, &Pcd.Table);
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
    RegisterAddress Request;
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
  auto *Access = static_cast<RegisterAccessProtocol *>(
      Fw.Protocols.FirstInstance(Facts::Guid::RegisterAccess));
  ASSERT_NE(Access, nullptr);
  RegisterAddress Request = {{0x3u << 15 | 0x1A, 0, Facts::RegisterRequest::PciConfigClass, 0}};
  EXPECT_EQ(Access->GetRegisterAddress(&Request), 0xE0000000u + (0x3u << 15 | 0x1A));
}

} // namespace

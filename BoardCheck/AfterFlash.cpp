// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The check after the flash: the SMBIOS structures matched by content, the ACPI decode
// and the LAN addresses compared with what the report before predicted.
#include "AfterFlash.h"

#include "BadInput.h"
#include "InputFile.h"
#include "JsonText.h"
#include "SysfsFiles.h"
#include "TextFormat.h"

#include <Library/AcpiDecode.h>

#include <unistd.h>

#include <deque>
#include <set>
#include <unordered_map>

namespace BoardCheck {
namespace {

// The kernel's addr_assign_type for an address the device itself gave.
constexpr UINT8 PermanentAddress = 0;
// The ACPI base register's bit 0 says "I/O space" and cannot be written.
constexpr UINT16 AcpiBaseWritable = 0xFFFE;

std::string Describe(const SmbiosStructure &S) {
  std::string Text = TextFormat("type %u instance %u (handle 0x%04X", S.Type, S.Instance, S.Handle);
  for (const std::string &String : S.Strings) {
    Text += " " + Quote(String);
  }
  return Text + ")";
}

// `address` as the kernel writes it for an Ethernet interface: six pairs of
// lower-case hex digits joined by colons, then a newline.
MacAddress ParseAddress(const std::string &Path, const std::vector<UINT8> &B) {
  MacAddress Mac{};
  auto Digit = [](UINT8 C) {
    return C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : -1;
  };
  bool Good = B.size() == 18 && B[17] == '\n';
  for (size_t I = 0; Good && I < 6; I++) {
    const int High = Digit(B[I * 3]), Low = Digit(B[I * 3 + 1]);
    Good = High >= 0 && Low >= 0 && (I == 5 || B[I * 3 + 2] == ':');
    Mac[I] = static_cast<UINT8>(High * 16 + Low);
  }
  if (!Good) {
    Reject(Path, 1,
           "expected a 6-byte Ethernet address (`xx:xx:xx:xx:xx:xx`), found `" +
               Excerpt(std::string(B.begin(), B.end())) + "`");
  }
  return Mac;
}

// `addr_assign_type`: 0 permanent, 1 random, 2 stolen, 3 set by software;
// the kernel gives no other.
UINT8 ParseAssignType(const std::string &Path, const std::vector<UINT8> &B) {
  if (B.size() != 2 || B[0] < '0' || B[0] > '3' || B[1] != '\n') {
    Reject(Path, 1,
           "expected the address assignment type, a digit from 0 to 3, found `" +
               Excerpt(std::string(B.begin(), B.end())) + "`");
  }
  return static_cast<UINT8>(B[0] - '0');
}

std::vector<UINT8> Required(const std::string &Path, size_t Limit, const char *What) {
  auto Bytes = ReadSysfsFile(Path, Limit, What);
  if (!Bytes) {
    Reject(Path, 0, "missing: every network interface has it");
  }
  return *Bytes;
}

void CheckSmbios(const BeforeRun &Before, AfterFlashCheck &C) {
  C.SmbiosCompared = Before.SmbiosShown;
  if (!Before.SmbiosShown) {
    C.Notes.push_back({"smbios-not-compared",
                       "the system showed no SMBIOS table before the flash: its structures are "
                       "not compared",
                       std::nullopt});
    return;
  }
  const auto Now = ReadSmbiosTable(DeletedTypes());
  if (!Now) {
    Reject(SysfsPath("firmware/dmi/tables/smbios_entry_point"), 0,
           "missing: the system shows no SMBIOS table, so nothing can be confirmed");
  }
  C.SmbiosVersion = Now->Version;
  for (const std::string &Text : Now->Irregularities) {
    C.Notes.push_back({"smbios-table-irregular-now", "SMBIOS: " + Text, std::nullopt});
  }
  // Each content's structures now, in table order, found through a map.
  std::unordered_map<std::string, std::deque<size_t>> Unused;
  for (size_t I = 0; I < Now->Structures.size(); I++) {
    Unused[SmbiosContentKey(Now->Structures[I])].push_back(I);
  }
  std::vector<bool> Used(Now->Structures.size(), false);
  auto Take = [&](const SmbiosStructure &S) {
    const auto Found = Unused.find(SmbiosContentKey(S));
    if (Found == Unused.end() || Found->second.empty()) {
      return false;
    }
    Used[Found->second.front()] = true;
    Found->second.pop_front();
    return true;
  };
  const std::set<std::pair<UINT8, UINT16>> Deletes(Before.Deletes.begin(), Before.Deletes.end());
  auto Deleted = [&](const SmbiosStructure &S) { return Deletes.count({S.Type, S.Instance}) != 0; };
  // The kept ones first: of two structures alike, the one left is the one kept.
  for (const SmbiosStructure &S : Before.Structures) {
    if (!Deleted(S)) {
      const bool There = Take(S);
      C.Kept.push_back({S, There});
      if (!There) {
        C.Warnings.push_back(
            {"smbios-missing",
             "SMBIOS " + Describe(S) + " is gone: the driver was predicted to keep it",
             std::nullopt});
      }
    }
  }
  for (const SmbiosStructure &S : Before.Structures) {
    if (Deleted(S)) {
      const bool There = Take(S);
      C.Deleted.push_back({S, !There});
      if (There) {
        C.Warnings.push_back(
            {"smbios-not-removed",
             "SMBIOS " + Describe(S) + " is still there: the driver was predicted to delete it",
             std::nullopt});
      }
    }
  }
  for (size_t I = 0; I < Now->Structures.size(); I++) {
    if (!Used[I]) {
      C.Unexpected.push_back(Now->Structures[I]);
      C.Warnings.push_back(
          {"smbios-unexpected",
           "SMBIOS " + Describe(Now->Structures[I]) + " was not there before the flash",
           std::nullopt});
    }
  }
}

void CheckAcpi(const BeforeRun &Before, AfterFlashCheck &C) {
  C.Acpi = Before.Acpi;
  if (!C.Acpi) {
    C.Notes.push_back({"acpi-not-recorded",
                       "the run before the flash found no function holding the ACPI registers: "
                       "the decode is not compared",
                       std::nullopt});
    return;
  }
  const AcpiView &A = *C.Acpi;
  C.AcpiNow = ReadAcpiRegisters(A.At, A.BaseRegister, A.ControlRegister);
  const AcpiRegisters &P = A.Predicted;
  const auto On = [](UINT8 Control) { return (Control & AcpiDecodeEnable) != 0; };
  if (!C.AcpiNow) {
    C.AcpiMatches = false;
    C.Warnings.push_back(
        {"acpi-decode-differs", ToString(A.At) + ", which held the ACPI registers, is gone", A.At});
    return;
  }
  const AcpiRegisters &N = *C.AcpiNow;
  C.AcpiMatches =
      (N.Base & AcpiBaseWritable) == (P.Base & AcpiBaseWritable) && On(N.Control) == On(P.Control);
  if (!*C.AcpiMatches) {
    C.Warnings.push_back(
        {"acpi-decode-differs",
         TextFormat("%s: ACPI base 0x%04X, decode %s; predicted base 0x%04X, decode %s",
                    ToString(A.At).c_str(), N.Base, On(N.Control) ? "on" : "off", P.Base,
                    On(P.Control) ? "on" : "off"),
         A.At});
  }
}

// Whether the function is there: its folder holds a config file whatever its driver.
bool Present(PciLocation At) {
  const auto Config = OpenSysfsFile(PciDevicePath(At) + "/config", "a function's config file");
  if (Config) {
    close(Config->Fd);
  }
  return Config.has_value();
}

void CheckInterfaces(const BeforeRun &Before, AfterFlashCheck &C) {
  for (const BeforeRun::LanFunction &F : Before.Functions) {
    if (!Present(F.At)) {
      C.Interfaces.push_back({F.At, "", F.Address, std::nullopt, std::nullopt, std::nullopt});
      C.Interfaces.back().Gone = true;
      C.Warnings.push_back({"lan-function-gone",
                            ToString(F.At) +
                                ", a LAN function before the flash, is gone: its address is not "
                                "compared",
                            F.At});
      continue;
    }
    const std::string Net = PciDevicePath(F.At) + "/net";
    const std::vector<std::string> Names = ListSysfsFolder(Net, "a function's network interfaces")
                                               .value_or(std::vector<std::string>{});
    if (Names.empty()) {
      C.Interfaces.push_back({F.At, "", F.Address, std::nullopt, std::nullopt, std::nullopt});
      C.Notes.push_back({"lan-no-interface",
                         ToString(F.At) + ": no network interface bound: its address is not "
                                          "compared",
                         F.At});
      continue;
    }
    if (!F.Address) {
      C.Notes.push_back({"lan-address-not-predicted",
                         ToString(F.At) + ": the run before the flash did not read its address "
                                          "(--read-device-memory): not compared",
                         F.At});
    }
    for (const std::string &Name : Names) {
      const std::string Folder = Net + "/" + Name;
      InterfaceOutcome O{F.At, Name, F.Address, std::nullopt, std::nullopt, std::nullopt};
      O.Address = ParseAddress(Folder + "/address",
                               Required(Folder + "/address", 64, "an interface's address"));
      O.AssignType =
          ParseAssignType(Folder + "/addr_assign_type",
                          Required(Folder + "/addr_assign_type", 16, "an address assignment type"));
      if (*O.AssignType != PermanentAddress) {
        C.Notes.push_back(
            {"lan-address-not-permanent",
             TextFormat("%s (%s): address %s was assigned by software (type %u): "
                        "not compared; `ethtool -P %s` shows the permanent one",
                        ToString(F.At).c_str(), Quote(Name).c_str(), MacText(*O.Address).c_str(),
                        *O.AssignType, Quote(Name).c_str()),
             F.At});
      } else if (F.Address) {
        O.Matches = *O.Address == *F.Address;
        if (!*O.Matches) {
          C.Warnings.push_back(
              {"lan-address-differs",
               TextFormat("%s (%s): permanent address %s; the driver reports %s",
                          ToString(F.At).c_str(), Quote(Name).c_str(), MacText(*O.Address).c_str(),
                          MacText(*F.Address).c_str()),
               F.At});
        }
      }
      C.Interfaces.push_back(O);
    }
  }
}

} // namespace

std::string MacText(const MacAddress &M) {
  return TextFormat("%02x:%02x:%02x:%02x:%02x:%02x", M[0], M[1], M[2], M[3], M[4], M[5]);
}

AfterFlashCheck CheckAfterFlash(const BeforeRun &Before) {
  AfterFlashCheck C;
  C.BeforePath = Before.Path;
  C.CleanupRuns = Before.CleanupRuns;
  CheckSmbios(Before, C);
  CheckAcpi(Before, C);
  CheckInterfaces(Before, C);
  return C;
}

} // namespace BoardCheck

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Both sources go through libpci. A dump is checked line by line first
// (DumpCheck); live, each function's config file is read through the bounded
// system-file reader (SysfsFiles). libpci then reads the checked functions,
// written out again in its own form into an in-memory file: nothing is
// copied to disk, and libpci opens no file of the system itself.
#include "ConfigSpace.h"

#include "BadInput.h"
#include "DumpCheck.h"
#include "InputFile.h"
#include "SysfsFiles.h"
#include "TextFormat.h"

extern "C" {
#include <pci/pci.h>
}

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoardCheck {
namespace {

std::jmp_buf *ErrorJump = nullptr;
char ErrorText[256];

__attribute__((noreturn)) void OnLibpciError(char *Format, ...) {
  va_list Args;
  va_start(Args, Format);
  (void)std::vsnprintf(ErrorText, sizeof(ErrorText), Format, Args); // a longer message is cut
  va_end(Args);
  std::longjmp(*ErrorJump, 1); // NOLINT(cert-err52-cpp): libpci's C frames cannot be thrown through
}

void IgnoreLibpciWarning(char *, ...) {}

struct Function {
  PciLocation At;
  int Domain;
  int Length; // bytes libpci can read: 0, 64, 256 or 4096
  PciFunctionImage Image;
};

struct Scan {
  std::string Error; // libpci's message when it gave up
  // When what it gave up on was the name list: that file, and the line libpci names.
  std::string NameList;
  unsigned NameLine = 0;
  std::vector<Function> Functions;
};

// libpci's words on a name list it cannot parse: "WHAT at FILE, line N".
bool NameListError(Scan &Result, const char *File) {
  const std::string At = std::string(" at ") + (File != nullptr ? File : "") + ", line ";
  const size_t Found = Result.Error.find(At);
  if (File == nullptr || Found == std::string::npos) {
    return false;
  }
  Result.NameList = File;
  Result.NameLine =
      static_cast<unsigned>(std::strtoul(Result.Error.c_str() + Found + At.size(), nullptr, 10));
  Result.Error = Result.Error.substr(0, Found);
  return true;
}

[[noreturn]] void RefuseNameList(const Scan &Read) {
  Reject(Read.NameList, Read.NameLine,
         "expected a line of a pci.ids name list as libpci reads it (libpci: " + Read.Error + ")");
}

int ReadableLength(pci_dev *Device) {
  static UINT8 Scratch[4096];
  for (int Length : {4096, 256, 64}) {
    if (pci_read_block(Device, 0, Scratch, Length) != 0) {
      return Length;
    }
  }
  return 0;
}

// A name list libpci would open itself, checked first so that it cannot
// block on a pipe or read a device: a regular file (a link to one is fine).
void CheckNameList(const std::string &Path) {
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (Fd < 0) {
    Reject(Path, 0, CannotOpen(Path, errno, "a pci.ids name list"));
  }
  struct stat Info {};
  const bool Known = fstat(Fd, &Info) == 0;
  close(Fd);
  if (!Known || !S_ISREG(Info.st_mode)) {
    Reject(Path, 0,
           std::string(Known ? FileKind(Info.st_mode) : "not a regular file") +
               ": expected a pci.ids name list as a regular file");
  }
}

// One libpci pass over a checked dump file, in libpci's own dump form.
Scan RunLibpci(const std::string &DumpPath) {
  if (!ConfigSpace::NameList.empty()) {
    CheckNameList(ConfigSpace::NameList);
  }
  Scan Result;
  pci_access *Access = pci_alloc();
  Access->error = OnLibpciError;
  Access->warning = IgnoreLibpciWarning;
  Access->method = PCI_ACCESS_DUMP;
  std::jmp_buf Jump;
  ErrorJump = &Jump;
  if (setjmp(Jump) != 0) { // NOLINT(cert-err52-cpp): the way back from OnLibpciError
    ErrorJump = nullptr;
    Result.Error = ErrorText;
    while (!Result.Error.empty() && Result.Error.back() == '\n') {
      Result.Error.pop_back();
    }
    // libpci raises a name list's error once the file is closed and its state whole again:
    // that one it can clean up after.
    if (NameListError(Result, Access->id_file_name)) {
      pci_cleanup(Access);
    }
    Result.Functions.clear();
    return Result; // libpci's state is unusable after an error: left as it is
  }
  pci_set_param(Access, const_cast<char *>("dump.name"), const_cast<char *>(DumpPath.c_str()));
  if (!ConfigSpace::NameList.empty()) {
    pci_set_name_list_path(Access, const_cast<char *>(ConfigSpace::NameList.c_str()), 0);
  }
  pci_init(Access);
  pci_scan_bus(Access);
  // Here, where no object of ours is alive for libpci's error to jump over: the lookups below
  // would load it.
  pci_load_name_list(Access);
  // libpci lists the functions last-read first.
  for (pci_dev *Device = Access->devices; Device != nullptr; Device = Device->next) {
    Function F{{static_cast<UINT8>(Device->bus), static_cast<UINT8>(Device->dev),
                static_cast<UINT8>(Device->func)},
               Device->domain,
               ReadableLength(Device),
               {}};
    F.Image.Bytes.resize(static_cast<size_t>(F.Length));
    if (F.Length != 0) {
      pci_read_block(Device, 0, F.Image.Bytes.data(), F.Length);
    }
    pci_fill_info(Device, PCI_FILL_IDENT | PCI_FILL_CLASS);
    char Name[256];
    F.Image.Name =
        pci_lookup_name(Access, Name, sizeof(Name), PCI_LOOKUP_VENDOR | PCI_LOOKUP_DEVICE,
                        Device->vendor_id, Device->device_id);
    F.Image.ClassName =
        pci_lookup_name(Access, Name, sizeof(Name), PCI_LOOKUP_CLASS, Device->device_class);
    Result.Functions.push_back(std::move(F));
  }
  std::reverse(Result.Functions.begin(), Result.Functions.end());
  pci_cleanup(Access);
  ErrorJump = nullptr;
  return Result;
}

// The checked functions in the form libpci reads, in a file that lives in
// memory only and goes with the descriptor.
class MemoryDump {
public:
  MemoryDump(const std::string &Path, const std::vector<CheckedFunction> &Functions) {
    Fd = memfd_create("board-check-dump", MFD_CLOEXEC);
    if (Fd < 0) {
      Reject(Path, 0,
             std::string("cannot hold the checked dump in memory: ") + std::strerror(errno));
    }
    constexpr char Hex[] = "0123456789abcdef";
    std::string Text;
    for (const CheckedFunction &F : Functions) {
      Text += TextFormat("%04x:%s -\n", F.Domain, ToString(F.At).c_str());
      for (size_t Row = 0; Row < F.Bytes.size(); Row += 16) {
        char Line[4 + 16 * 3 + 2] = {Hex[Row >> 8], Hex[(Row >> 4) & 0xF], Hex[Row & 0xF], ':'};
        for (size_t I = 0; I < 16; I++) {
          Line[4 + 3 * I] = ' ';
          Line[5 + 3 * I] = Hex[F.Bytes[Row + I] >> 4];
          Line[6 + 3 * I] = Hex[F.Bytes[Row + I] & 0xF];
        }
        Line[sizeof(Line) - 2] = '\n';
        Text.append(Line, sizeof(Line) - 1);
      }
      Text += "\n";
      if (Text.size() >= (1u << 20)) {
        Write(Path, Text);
      }
    }
    Write(Path, Text);
  }
  ~MemoryDump() { close(Fd); }
  MemoryDump(const MemoryDump &) = delete;
  MemoryDump &operator=(const MemoryDump &) = delete;

  std::string ProcPath() const { return "/proc/self/fd/" + std::to_string(Fd); }

private:
  void Write(const std::string &Path, std::string &Text) {
    for (size_t Done = 0; Done < Text.size();) {
      const ssize_t Wrote = write(Fd, Text.data() + Done, Text.size() - Done);
      if (Wrote < 0 && errno != EINTR) {
        close(Fd);
        Reject(Path, 0,
               std::string("cannot hold the checked dump in memory: ") + std::strerror(errno));
      }
      Done += Wrote > 0 ? static_cast<size_t>(Wrote) : 0;
    }
    Text.clear();
  }
  int Fd;
};

// The MCFG table: its 36-byte header (signature, then its length), 8 bytes
// reserved, then 16-byte entries: base, segment, first and last bus, 4 reserved.
constexpr size_t McfgHeader = 44, McfgEntry = 16;
// Room for 4,000 segments; a machine has one or a few.
constexpr size_t McfgLimit = 64 * 1024;

UINT64 Le(const std::vector<UINT8> &B, size_t At, int Bytes) {
  UINT64 Value = 0;
  for (int I = Bytes - 1; I >= 0; I--) {
    Value = Value << 8 | B[At + static_cast<size_t>(I)];
  }
  return Value;
}

struct McfgSegment {
  UINT64 Base;
  UINT8 FirstBus, LastBus;
};

std::optional<McfgSegment> ReadMcfgBase(std::string *Note) {
  const std::string Path = SysfsPath("firmware/acpi/tables/MCFG");
  const auto Read = ReadSysfsFile(Path, McfgLimit, "the MCFG table");
  if (!Read) {
    *Note = "not known: the system shows no MCFG table";
    return std::nullopt;
  }
  const std::vector<UINT8> &Table = *Read;
  if (Table.size() < McfgHeader || std::memcmp(Table.data(), "MCFG", 4) != 0 ||
      Le(Table, 4, 4) != Table.size() || (Table.size() - McfgHeader) % McfgEntry != 0) {
    Reject(Path, 0,
           TextFormat("expected an MCFG table (`MCFG`, its length, 44 bytes of header, then "
                      "16-byte entries), found %zu bytes",
                      Table.size()));
  }
  for (size_t At = McfgHeader; At < Table.size(); At += McfgEntry) {
    if (Le(Table, At + 8, 2) == 0) {
      return McfgSegment{Le(Table, At, 8), Table[At + 10], Table[At + 11]};
    }
  }
  *Note = "not known: the MCFG table has no segment 0";
  return std::nullopt;
}

// A function's folder name under bus/pci/devices: "DDDD:BB:DD.F", the
// domain of 4 or more hex digits.
bool ParseFunctionName(const std::string &Name, unsigned *Domain, PciLocation *At) {
  const size_t Colon = Name.find(':');
  if (Colon == std::string::npos || Colon < 4 || Colon > 8 || Name.size() != Colon + 8) {
    return false;
  }
  auto Hex = [&](size_t From, size_t Count, unsigned *Value) {
    *Value = 0;
    for (size_t I = From; I < From + Count; I++) {
      const char C = Name[I];
      const int Digit = C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : -1;
      if (Digit < 0) {
        return false;
      }
      *Value = *Value << 4 | static_cast<unsigned>(Digit);
    }
    return true;
  };
  unsigned Bus = 0, Device = 0, Function = 0;
  if (!Hex(0, Colon, Domain) || !Hex(Colon + 1, 2, &Bus) || Name[Colon + 3] != ':' ||
      !Hex(Colon + 4, 2, &Device) || Name[Colon + 6] != '.' || !Hex(Colon + 7, 1, &Function) ||
      Device > 0x1F || Function > 7) {
    return false;
  }
  *At = {static_cast<UINT8>(Bus), static_cast<UINT8>(Device), static_cast<UINT8>(Function)};
  return true;
}

// Each function of segment 0 with its config file read through the bounded
// reader, so libpci is handed checked bytes and never opens a system file
// itself; functions of other domains by name only.
std::vector<CheckedFunction> ReadLiveFunctions(std::vector<std::string> *OtherDomains) {
  const std::string Devices = SysfsPath("bus/pci/devices");
  const auto Names = ListSysfsFolder(Devices, "the folder of PCI functions");
  if (!Names) {
    Reject(Devices, 0, "missing: expected the folder of PCI functions");
  }
  std::vector<CheckedFunction> Functions;
  for (const std::string &Name : *Names) {
    unsigned Domain = 0;
    PciLocation At{};
    if (!ParseFunctionName(Name, &Domain, &At)) {
      Reject(Devices + "/" + Name, 0,
             "expected a PCI function's folder named `DDDD:BB:DD.F`, found `" + Excerpt(Name) +
                 "`");
    }
    if (Domain != 0) {
      OtherDomains->push_back(Name);
      continue;
    }
    const std::string Path = Devices + "/" + Name + "/config";
    const auto Config = ReadSysfsFile(Path, 4096, "a function's configuration space");
    if (!Config) {
      Reject(Path, 0, "missing: every PCI function has it");
    }
    const size_t Size = Config->size();
    if (Size < 256) {
      Reject(Path, 0,
             TextFormat("only %zu bytes of configuration space are readable: %s", Size,
                        MayReadWholeConfigSpace() ? "expected 256 or 4096" : "run it as root"));
    }
    if (Size != 256 && Size != 4096) {
      Reject(Path, 0, TextFormat("%zu bytes of configuration space: expected 256 or 4096", Size));
    }
    Functions.push_back({0, At, 0, *Config});
  }
  return Functions;
}

} // namespace

std::string ConfigSpace::NameList;

ConfigSpace ConfigSpace::FromDump(const std::string &Path) {
  ConfigSpace Space;
  Space.Source = "dump " + Path;
  Space.EcamNote = "not known for a dump (give --ecam-base)";
  Scan Read;
  {
    std::vector<CheckedFunction> Checked = CheckDump(Path);
    const MemoryDump Memory(Path, Checked);
    Checked = {};
    Read = RunLibpci(Memory.ProcPath());
  }
  if (!Read.NameList.empty()) {
    RefuseNameList(Read);
  }
  if (!Read.Error.empty()) {
    Reject(Path, 0, "libpci could not read the checked dump: " + Read.Error);
  }
  for (Function &F : Read.Functions) {
    Space.Keep(F.Domain, F.At, std::move(F.Image));
  }
  if (Space.Functions.empty()) {
    Reject(Path, 0, "no function of segment 0 in it (expected `lspci -xxx` or `-xxxx` output)");
  }
  return Space;
}

ConfigSpace ConfigSpace::Live() {
  ConfigSpace Space;
  Space.Source = "live (sysfs)";
  const std::string Devices = SysfsPath("bus/pci/devices");
  Scan Read;
  {
    std::vector<CheckedFunction> Checked = ReadLiveFunctions(&Space.OtherDomains);
    const MemoryDump Memory(Devices, Checked);
    Checked = {};
    Read = RunLibpci(Memory.ProcPath());
  }
  if (!Read.NameList.empty()) {
    RefuseNameList(Read);
  }
  if (!Read.Error.empty()) {
    Reject(Devices, 0, "libpci could not read the checked functions: " + Read.Error);
  }
  for (Function &F : Read.Functions) {
    Space.Keep(F.Domain, F.At, std::move(F.Image));
  }
  if (Space.Functions.empty()) {
    Reject(Devices, 0, "no function of segment 0 on this machine");
  }
  if (const auto Segment = ReadMcfgBase(&Space.EcamNote)) {
    Space.EcamBase = Segment->Base;
    Space.FirstBus = Segment->FirstBus;
    Space.LastBus = Segment->LastBus;
  }
  return Space;
}

void ConfigSpace::Keep(int Domain, PciLocation At, PciFunctionImage &&Image) {
  if (Domain == 0) {
    Functions[At] = std::move(Image);
  } else {
    OtherDomains.push_back(TextFormat("%04x:", Domain) + ToString(At));
  }
}

const PciFunctionImage *ConfigSpace::Find(PciLocation At) const {
  auto It = Functions.find(At);
  return It != Functions.end() ? &It->second : nullptr;
}

UINT32 ConfigSpace::Read(PciLocation At, UINT16 Register, UINT8 Width) const {
  const PciFunctionImage *F = Find(At);
  UINT32 Value = 0;
  for (UINT8 I = 0; I < Width; I++) {
    const UINT16 R = static_cast<UINT16>(Register + I);
    UINT8 Byte = 0xFF;
    if (auto Written = Overlay.find({At, R}); Written != Overlay.end()) {
      Byte = Written->second;
    } else if (F != nullptr && R < F->Bytes.size()) {
      Byte = F->Bytes[R];
    }
    Value |= static_cast<UINT32>(Byte) << (8 * I);
  }
  return Value;
}

bool ConfigSpace::Write(PciLocation At, UINT16 Register, UINT8 Width, UINT32 Value) {
  if (Find(At) == nullptr) {
    return false;
  }
  for (UINT8 I = 0; I < Width; I++) {
    Overlay[{At, static_cast<UINT16>(Register + I)}] = static_cast<UINT8>(Value >> (8 * I));
  }
  return true;
}

std::optional<UINT64> ConfigSpace::MemoryBase(PciLocation At) const {
  if (Find(At) == nullptr) {
    return std::nullopt;
  }
  const UINT32 Bar0 = Read(At, 0x10, 4);
  if ((Bar0 & 1) != 0) {
    return std::nullopt;
  }
  UINT64 Base = Bar0 & ~0xFull;
  if ((Bar0 & 0x6) == 0x4) {
    Base |= static_cast<UINT64>(Read(At, 0x14, 4)) << 32;
  }
  return Base != 0 ? std::optional<UINT64>(Base) : std::nullopt;
}

} // namespace BoardCheck

// libpci reads and parses both sources; what it reports without a line number
// (a malformed line) is placed by running it again on ever shorter prefixes
// of the dump.
#include "ConfigSpace.h"

#include "BadInput.h"

extern "C" {
#include <pci/pci.h>
}

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

namespace BoardCheck {
namespace {

std::jmp_buf *ErrorJump = nullptr;
char ErrorText[256];

__attribute__((noreturn)) void OnLibpciError(char *Format, ...) {
  va_list Args;
  va_start(Args, Format);
  std::vsnprintf(ErrorText, sizeof(ErrorText), Format, Args);
  va_end(Args);
  std::longjmp(*ErrorJump, 1);
}

void IgnoreLibpciWarning(char *, ...) {}

struct Function {
  PciLocation At;
  int Domain;
  int Length; // bytes libpci can read: 0, 64, 256 or 4096
  std::vector<UINT8> Bytes;
  std::string Name;
};

struct Scan {
  std::string Error; // libpci's message when it gave up
  std::vector<Function> Functions;
};

int ReadableLength(pci_dev *Device) {
  static UINT8 Scratch[4096];
  for (int Length : {4096, 256, 64}) {
    if (pci_read_block(Device, 0, Scratch, Length) != 0) {
      return Length;
    }
  }
  return 0;
}

// One libpci pass over a dump file (DumpPath) or the live system (empty).
Scan RunLibpci(const std::string &DumpPath) {
  Scan Result;
  pci_access *Access = pci_alloc();
  Access->error = OnLibpciError;
  Access->warning = IgnoreLibpciWarning;
  Access->method = DumpPath.empty() ? PCI_ACCESS_SYS_BUS_PCI : PCI_ACCESS_DUMP;
  std::jmp_buf Jump;
  ErrorJump = &Jump;
  if (setjmp(Jump) != 0) {
    ErrorJump = nullptr;
    Result.Error = ErrorText;
    Result.Functions.clear();
    return Result; // libpci's state is unusable after an error: left as it is
  }
  if (!DumpPath.empty()) {
    pci_set_param(Access, const_cast<char *>("dump.name"), const_cast<char *>(DumpPath.c_str()));
  }
  pci_init(Access);
  pci_scan_bus(Access);
  // libpci lists the functions last-read first.
  for (pci_dev *Device = Access->devices; Device != nullptr; Device = Device->next) {
    Function F{{static_cast<UINT8>(Device->bus), static_cast<UINT8>(Device->dev),
                static_cast<UINT8>(Device->func)},
               Device->domain,
               ReadableLength(Device),
               {},
               {}};
    F.Bytes.resize(static_cast<size_t>(F.Length));
    if (F.Length != 0) {
      pci_read_block(Device, 0, F.Bytes.data(), F.Length);
    }
    pci_fill_info(Device, PCI_FILL_IDENT);
    char Name[256];
    F.Name = pci_lookup_name(Access, Name, sizeof(Name), PCI_LOOKUP_VENDOR | PCI_LOOKUP_DEVICE,
                             Device->vendor_id, Device->device_id);
    Result.Functions.insert(Result.Functions.begin(), std::move(F));
  }
  pci_cleanup(Access);
  ErrorJump = nullptr;
  return Result;
}

std::vector<std::string> ReadLines(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    Reject(Path, 0, "cannot be read");
  }
  std::vector<std::string> Lines;
  std::string Line;
  while (std::getline(In, Line)) {
    Lines.push_back(Line);
  }
  return Lines;
}

// libpci on the first Count lines of the dump.
Scan ScanPrefix(const std::vector<std::string> &Lines, size_t Count) {
  char Path[] = "/tmp/board-check-XXXXXX";
  const int Fd = mkstemp(Path);
  if (Fd < 0) {
    Reject(Path, 0, "cannot create a scratch file");
  }
  {
    std::ofstream Out(Path, std::ios::binary);
    for (size_t I = 0; I < Count; I++) {
      Out << Lines[I] << '\n';
    }
  }
  close(Fd);
  Scan Result = RunLibpci(Path);
  unlink(Path);
  return Result;
}

// The first line from which Broken holds for every longer prefix: libpci
// reads a dump line by line, so what a prefix shows stays shown.
unsigned FirstLine(const std::vector<std::string> &Lines,
                   const std::function<bool(const Scan &)> &Broken) {
  size_t Low = 1;
  size_t High = Lines.size();
  while (Low < High) {
    const size_t Mid = (Low + High) / 2;
    if (Broken(ScanPrefix(Lines, Mid))) {
      High = Mid;
    } else {
      Low = Mid + 1;
    }
  }
  return static_cast<unsigned>(Low);
}

bool Has(const Scan &S, PciLocation At, int Domain, size_t Count) {
  size_t Seen = 0;
  for (const Function &F : S.Functions) {
    Seen += F.At == At && F.Domain == Domain ? 1 : 0;
  }
  return Seen >= Count;
}

std::string FunctionText(const Function &F) {
  char Text[32];
  std::snprintf(Text, sizeof(Text), "%04x:%s", F.Domain, ToString(F.At).c_str());
  return Text;
}

// Checks what libpci read and keeps segment 0. Where names the line of a
// problem (0 when there is no file to point into).
void Take(const Scan &S, const std::string &Path,
          const std::function<unsigned(const std::function<bool(const Scan &)> &)> &Where,
          std::map<PciLocation, PciFunctionImage> &Functions) {
  std::map<std::pair<int, PciLocation>, size_t> Seen;
  for (const Function &F : S.Functions) {
    if (++Seen[{F.Domain, F.At}] == 2) {
      Reject(Path, Where([&](const Scan &P) { return Has(P, F.At, F.Domain, 2); }),
             FunctionText(F) + " is given a second time");
    }
  }
  for (const Function &F : S.Functions) {
    if (F.Length < 256) {
      Reject(Path, Where([&](const Scan &P) { return Has(P, F.At, F.Domain, 1); }),
             FunctionText(F) + ": configuration space truncated (" + std::to_string(F.Length) +
                 " bytes readable; `lspci -xxx` gives 256, `-xxxx` 4096, both run as root)");
    }
    if (F.Domain == 0) {
      Functions[F.At] = {F.Bytes, F.Name};
    }
  }
}

std::optional<UINT64> ReadMcfgBase(std::string *Note) {
  std::ifstream In("/sys/firmware/acpi/tables/MCFG", std::ios::binary);
  std::vector<UINT8> Table((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // Header (36 bytes) and 8 reserved, then 16-byte entries: base, segment, buses.
  for (size_t At = 44; At + 16 <= Table.size(); At += 16) {
    const UINT16 Segment = static_cast<UINT16>(Table[At + 8] | Table[At + 9] << 8);
    if (Segment == 0) {
      UINT64 Base = 0;
      for (int I = 7; I >= 0; I--) {
        Base = Base << 8 | Table[At + static_cast<size_t>(I)];
      }
      return Base;
    }
  }
  *Note = Table.empty() ? "the MCFG table is not readable" : "the MCFG table has no segment 0";
  return std::nullopt;
}

} // namespace

std::string ToString(PciLocation At) {
  char Text[16];
  std::snprintf(Text, sizeof(Text), "%02x:%02x.%x", At.Bus, At.Device, At.Function);
  return Text;
}

ConfigSpace ConfigSpace::FromDump(const std::string &Path) {
  const std::vector<std::string> Lines = ReadLines(Path);
  ConfigSpace Space;
  Space.Source = "dump " + Path;
  const Scan Whole = ScanPrefix(Lines, Lines.size());
  auto Where = [&Lines](const std::function<bool(const Scan &)> &Broken) {
    return FirstLine(Lines, Broken);
  };
  if (!Whole.Error.empty()) {
    Reject(Path, Where([](const Scan &P) { return !P.Error.empty(); }), Whole.Error);
  }
  Take(Whole, Path, Where, Space.Functions);
  if (Space.Functions.empty()) {
    Reject(Path, 0, "no function of segment 0 in it (expected `lspci -xxx` or `-xxxx` output)");
  }
  Space.EcamNote = "not known for a dump (give --ecam-base)";
  return Space;
}

ConfigSpace ConfigSpace::Live() {
  ConfigSpace Space;
  Space.Source = "live (sysfs)";
  const Scan Whole = RunLibpci("");
  if (!Whole.Error.empty()) {
    Reject("sysfs", 0, Whole.Error);
  }
  auto NoLine = [](const std::function<bool(const Scan &)> &) { return 0u; };
  Take(Whole, "sysfs", NoLine, Space.Functions);
  Space.EcamBase = ReadMcfgBase(&Space.EcamNote);
  return Space;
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

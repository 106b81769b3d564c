// Both sources go through libpci. A dump is checked line by line first
// (DumpCheck); libpci then reads the checked functions, written out again in
// its own form into an in-memory file: nothing is copied to disk.
#include "ConfigSpace.h"

#include "BadInput.h"
#include "DumpCheck.h"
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
#include <cstring>
#include <fstream>
#include <sys/mman.h>
#include <unistd.h>

namespace BoardCheck {
namespace {

// Where OnLibpciError jumps to. It points into RunLibpci's frame, so it is set only while that
// call runs and cleared on both of its ways out.
std::jmp_buf *ErrorJump = nullptr;
char ErrorText[256];

// libpci expects its error callback not to return. The message is formatted into a static buffer,
// which is still there after the jump has dropped the frames in between.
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
  PciFunctionImage Image;
};

struct Scan {
  std::string Error; // libpci's message when it gave up
  std::vector<Function> Functions;
};

// Tries the largest size first, so the answer is the longest block that reads in full; 0 means
// that not even the 64-byte header does. The bytes themselves are thrown away here, and RunLibpci
// reads them again into a buffer of the right size.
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
  // The first pass returns 0 and goes on; an error inside any libpci call below comes back here
  // with 1. The caller then gets the message and no functions, never a partial list.
  if (setjmp(Jump) != 0) {
    ErrorJump = nullptr;
    Result.Error = ErrorText;
    Result.Functions.clear();
    return Result; // libpci's state is unusable after an error: left as it is
  }
  if (!DumpPath.empty()) {
    pci_set_param(Access, const_cast<char *>("dump.name"), const_cast<char *>(DumpPath.c_str()));
  } else {
    const std::string Bus = SysfsPath("bus/pci");
    pci_set_param(Access, const_cast<char *>("sysfs.path"), const_cast<char *>(Bus.c_str()));
  }
  if (!ConfigSpace::NameList.empty()) {
    pci_set_name_list_path(Access, const_cast<char *>(ConfigSpace::NameList.c_str()), 0);
  }
  // The method, the parameters and the callbacks have to be in place by now, since pci_init starts
  // the chosen access method with them.
  pci_init(Access);
  pci_scan_bus(Access);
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
    // Fills vendor_id, device_id and device_class, which the two name lookups below use. Both
    // lookups share the Name buffer, so each result goes into its own string before the next call.
    pci_fill_info(Device, PCI_FILL_IDENT | PCI_FILL_CLASS);
    char Name[256];
    F.Image.Name =
        pci_lookup_name(Access, Name, sizeof(Name), PCI_LOOKUP_VENDOR | PCI_LOOKUP_DEVICE,
                        Device->vendor_id, Device->device_id);
    F.Image.ClassName =
        pci_lookup_name(Access, Name, sizeof(Name), PCI_LOOKUP_CLASS, Device->device_class);
    Result.Functions.push_back(std::move(F));
  }
  // Back to the order of reading, which is also the order in which OtherDomains is then listed.
  std::reverse(Result.Functions.begin(), Result.Functions.end());
  pci_cleanup(Access);
  ErrorJump = nullptr;
  return Result;
}

// The checked functions in the form libpci reads, in a file that lives in
// memory only and goes with the descriptor.
class MemoryDump {
public:
  // Each function becomes a header line, rows of 16 bytes and a blank line. The row loop reads 16
  // bytes at a time, so Bytes must be a multiple of 16 long, and three hex digits of offset cover
  // at most 4096 bytes.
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
      // Flushed at about 1 MiB, so the text of a large dump is not built up whole beside the file.
      // Write empties Text for the next functions.
      if (Text.size() >= (1u << 20)) {
        Write(Path, Text);
      }
    }
    Write(Path, Text);
  }
  ~MemoryDump() { close(Fd); }
  MemoryDump(const MemoryDump &) = delete;
  MemoryDump &operator=(const MemoryDump &) = delete;

  // Opening this path starts at the beginning of the file, wherever the writes left Fd. It works
  // only while Fd is open, so the object must outlive libpci's pass.
  std::string ProcPath() const { return "/proc/self/fd/" + std::to_string(Fd); }

private:
  void Write(const std::string &Path, std::string &Text) {
    // write may take only part of the text, so Done counts what went in and the rest is offered
    // again. An interrupted call adds nothing and is simply repeated.
    for (size_t Done = 0; Done < Text.size();) {
      const ssize_t Wrote = write(Fd, Text.data() + Done, Text.size() - Done);
      if (Wrote < 0 && errno != EINTR) {
        // Write runs inside the constructor, and a constructor that throws gets no destructor
        // call, so the descriptor is closed here.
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

// Returns the base of the first segment 0 entry. A file that cannot be opened leaves Table empty,
// and a table shorter than 60 bytes has no complete entry; both end in the note.
std::optional<UINT64> ReadMcfgBase(std::string *Note) {
  std::ifstream In(SysfsPath("firmware/acpi/tables/MCFG"), std::ios::binary);
  std::vector<UINT8> Table((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // Header (36 bytes) and 8 reserved, then 16-byte entries: base, segment, buses.
  for (size_t At = 44; At + 16 <= Table.size(); At += 16) {
    const UINT16 Segment = static_cast<UINT16>(Table[At + 8] | Table[At + 9] << 8);
    if (Segment == 0) {
      UINT64 Base = 0;
      // The base is little-endian, so it is built from its last byte down: 00 00 00 E0 00 00 00 00
      // gives 0xE0000000.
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

std::string ConfigSpace::NameList;

std::string ToString(PciLocation At) {
  char Text[16];
  std::snprintf(Text, sizeof(Text), "%02x:%02x.%x", At.Bus, At.Device, At.Function);
  return Text;
}

ConfigSpace ConfigSpace::FromDump(const std::string &Path) {
  ConfigSpace Space;
  Space.Source = "dump " + Path;
  Space.EcamNote = "not known for a dump (give --ecam-base)";
  Scan Read;
  {
    std::vector<CheckedFunction> Checked = CheckDump(Path);
    const MemoryDump Memory(Path, Checked);
    // Frees the checked bytes before libpci builds its own copy; Memory already holds their text.
    Checked = {};
    Read = RunLibpci(Memory.ProcPath());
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
  Scan Read = RunLibpci("");
  if (!Read.Error.empty()) {
    Reject("sysfs", 0, Read.Error);
  }
  for (Function &F : Read.Functions) {
    // Without enough privilege Linux gives only the first 64 bytes. The check comes before Keep,
    // so a short function in another domain stops the run too.
    if (F.Length < 256) {
      Reject("sysfs", 0,
             TextFormat("%04x:%s: only %d bytes of configuration space are readable: run it as "
                        "root",
                        F.Domain, ToString(F.At).c_str(), F.Length));
    }
    Space.Keep(F.Domain, F.At, std::move(F.Image));
  }
  if (Space.Functions.empty()) {
    Reject("sysfs", 0, "no function of segment 0 on this machine");
  }
  Space.EcamBase = ReadMcfgBase(&Space.EcamNote);
  return Space;
}

// Only domain 0 can be looked up later; other functions leave just their names. If a location
// comes twice, the later image replaces the earlier one.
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

// Each byte is settled on its own: the overlay first, then the captured image, then 0xFF. A read
// may therefore mix written and captured bytes, or run past the end of a 256-byte image. Bytes are
// joined low first: 06 at register 4 and 01 at 5 read as 0x0106.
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

// Stored byte by byte, so a later read of another width or a neighbouring register still sees it:
// 0x0106 at register 4 leaves 06 at 4 and 01 at 5. The captured image keeps its original bytes.
bool ConfigSpace::Write(PciLocation At, UINT16 Register, UINT8 Width, UINT32 Value) {
  if (Find(At) == nullptr) {
    return false;
  }
  for (UINT8 I = 0; I < Width; I++) {
    Overlay[{At, static_cast<UINT16>(Register + I)}] = static_cast<UINT8>(Value >> (8 * I));
  }
  return true;
}

// Goes through Read, so a BAR the driver has rewritten counts with its new value. Bit 0 marks an
// I/O BAR, which has no memory base, and a base of 0 is taken as unassigned.
std::optional<UINT64> ConfigSpace::MemoryBase(PciLocation At) const {
  if (Find(At) == nullptr) {
    return std::nullopt;
  }
  const UINT32 Bar0 = Read(At, 0x10, 4);
  if ((Bar0 & 1) != 0) {
    return std::nullopt;
  }
  UINT64 Base = Bar0 & ~0xFull;
  // Type bits of 10 mean a 64-bit BAR with its upper half in the next register: 0xF000000C and
  // then 0x00000001 give 0x1F0000000.
  if ((Bar0 & 0x6) == 0x4) {
    Base |= static_cast<UINT64>(Read(At, 0x14, 4)) << 32;
  }
  return Base != 0 ? std::optional<UINT64>(Base) : std::nullopt;
}

} // namespace BoardCheck

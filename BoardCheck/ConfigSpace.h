// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// A board's PCI configuration space (segment 0), read once through libpci:
// from an `lspci -xxx`/`-xxxx` dump file (checked line by line first), or
// live from this machine's sysfs.
// Writes the driver would make go to an overlay, so its read-backs see them;
// nothing is ever written to a device.
#pragma once
#include "PciLocation.h"

#include <Uefi/UefiBaseType.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace BoardCheck {

struct PciFunctionImage {
  std::vector<UINT8> Bytes; // 256 or 4096
  std::string Name;         // vendor and device, from pci.ids
  std::string ClassName;    // the class and subclass, from pci.ids
};

class ConfigSpace {
public:
  // Both throw BadInput: a dump that DumpCheck refuses, named by file and
  // line; live, a configuration space shorter than `lspci -xxx` gives.
  static ConfigSpace FromDump(const std::string &Path);
  static ConfigSpace Live();
  // The pci.ids that names the functions; empty: libpci's own.
  static std::string NameList;

  const PciFunctionImage *Find(PciLocation At) const;
  // A register as the driver would read it now; all ones for an absent
  // function or beyond the captured space.
  UINT32 Read(PciLocation At, UINT16 Register, UINT8 Width) const;
  // Into the overlay only. False when no function is there to take it.
  bool Write(PciLocation At, UINT16 Register, UINT8 Width, UINT32 Value);
  // Where BAR0 (with BAR1 when 64-bit) decodes memory now, if it does.
  std::optional<UINT64> MemoryBase(PciLocation At) const;

  std::string Source;             // how the space was read, for the report
  std::optional<UINT64> EcamBase; // from the machine's MCFG table, when live
  std::string EcamNote;           // why EcamBase is unknown
  // The buses the MCFG maps at EcamBase (segment 0's entry); a dump's space has them all.
  UINT8 FirstBus = 0, LastBus = 0xFF;
  UINTN FunctionCount() const { return Functions.size(); }
  // Functions outside domain 0 ("0001:00:1f.2"), which the driver cannot reach.
  std::vector<std::string> OtherDomains;

private:
  void Keep(int Domain, PciLocation At, PciFunctionImage &&Image);
  std::map<PciLocation, PciFunctionImage> Functions;
  std::map<std::pair<PciLocation, UINT16>, UINT8> Overlay;
};

} // namespace BoardCheck

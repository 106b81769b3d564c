// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "EcamLocator.h"

#include "Kit/Uefi/Acpi.h"

namespace {

bool SignatureIs(const CHAR8 *Have, const char *Want, UINTN Length) {
  for (UINTN I = 0; I < Length; I++) {
    if (Have[I] != Want[I]) {
      return false;
    }
  }
  return true;
}

// XSDT entries sit at offset 36, so they are not 8-byte aligned.
UINT64 ReadUnaligned64(const UINT8 *P) {
  // Starts at the highest byte, which yields the little-endian value without an aligned 8-byte
  // load.
  UINT64 V = 0;
  for (int I = 7; I >= 0; I--) {
    V = (V << 8) | P[I];
  }
  return V;
}

UINT64 EcamFromMcfg(const AcpiTableHeader *Mcfg) {
  const auto *Bytes = reinterpret_cast<const UINT8 *>(Mcfg);
  // Adding the entry size to the bound keeps a cut-off last allocation from being read.
  for (UINTN Off = AcpiMcfgFirstAllocation; Off + sizeof(AcpiMcfgAllocation) <= Mcfg->Length;
       Off += sizeof(AcpiMcfgAllocation)) {
    const auto *A = reinterpret_cast<const AcpiMcfgAllocation *>(Bytes + Off);
    if (A->Segment == 0 && A->StartBus == 0) {
      return A->BaseAddress;
    }
  }
  return 0;
}

} // namespace

UINT64 FindEcamBase(const EFI_SYSTEM_TABLE *SystemTable) {
  for (UINTN I = 0; I < SystemTable->NumberOfTableEntries; I++) {
    const EFI_CONFIGURATION_TABLE &Entry = SystemTable->ConfigurationTable[I];
    if (!GuidEqual(Entry.VendorGuid, Acpi20TableGuid)) {
      continue;
    }
    const auto *Rsdp = static_cast<const AcpiRsdp *>(Entry.VendorTable);
    // The XSDT address exists only from revision 2 on, so an older RSDP is passed over.
    if (!SignatureIs(Rsdp->Signature, "RSD PTR ", 8) || Rsdp->Revision < 2) {
      continue;
    }
    const auto *Xsdt = reinterpret_cast<const AcpiTableHeader *>(Rsdp->XsdtAddress);
    const auto *Entries = reinterpret_cast<const UINT8 *>(Xsdt) + sizeof(AcpiTableHeader);
    // Each entry is an 8-byte pointer after the 36-byte header: a length of 76 gives 5 entries.
    const UINTN Count = (Xsdt->Length - sizeof(AcpiTableHeader)) / 8;
    for (UINTN J = 0; J < Count; J++) {
      const auto *Table =
          reinterpret_cast<const AcpiTableHeader *>(ReadUnaligned64(Entries + 8 * J));
      if (SignatureIs(Table->Signature, "MCFG", 4)) {
        return EcamFromMcfg(Table);
      }
    }
  }
  return 0;
}

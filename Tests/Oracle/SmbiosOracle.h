// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The SMBIOS clean-up pass: which structures the driver reads, deletes and
// frees, for the board's variant flag and what the SMBIOS peer answers.
#pragma once
#include "OracleTypes.h"

namespace Oracle {

// What the peer hands back for one read: its status, whether a buffer came
// with it, and the handle in that buffer's header.
struct StructureAnswer {
  EFI_STATUS Status;
  bool Buffer;
  UINT16 Handle;
};

struct StructureRead {
  UINT8 Type;
  UINT8 Instance;
};

struct CleanupPass {
  bool ReadsFlag; // the variant flag is read (8 bits) once the protocol is found
  StructureRead Reads[2];
  UINTN ReadCount;
  UINT16 Deletes[2]; // handles, in order
  UINTN DeleteCount;
  UINTN Freed[2]; // the reads whose buffers are freed, by index, in order
  UINTN FreeCount;
};

// One pass of the notification. LookUp is the status of the SMBIOS editing
// protocol's look-up; Answers[I] is what the peer answered read I (only the
// reads the pass makes are consulted).
CleanupPass ExpectedCleanupPass(EFI_STATUS LookUp, UINT8 VariantFlag,
                                const StructureAnswer (&Answers)[2]);

} // namespace Oracle

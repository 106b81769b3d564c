// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Pool memory handed out by AllocatePool. Tracks every live block so that a
// second FreePool of a block, or a FreePool of memory the pool never handed
// out, is a fault rather than heap corruption.
#pragma once
#include <Uefi/UefiTables.h>

#include <set>

namespace Host {

class MemoryPool {
public:
  MemoryPool() = default;
  MemoryPool(const MemoryPool &) = delete;
  MemoryPool &operator=(const MemoryPool &) = delete;
  ~MemoryPool(); // releases whatever is still live

  EFI_STATUS Allocate(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer);
  EFI_STATUS Free(VOID *Buffer);

  UINTN LiveCount() const { return Live.size(); }

private:
  std::set<const VOID *> Live;
  std::set<const VOID *> Released; // to tell a double free from a foreign one
};

} // namespace Host

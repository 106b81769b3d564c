// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "MemoryPool.h"

#include "FaultHook.h"

#include <cstdlib>

namespace Host {

MemoryPool::~MemoryPool() {
  for (const VOID *Block : Live) {
    std::free(const_cast<VOID *>(Block));
  }
}

EFI_STATUS MemoryPool::Allocate(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  if (Buffer == nullptr) {
    Fault("AllocatePool with a null Buffer pointer");
    return EFI_INVALID_PARAMETER;
  }
  if (Type != EfiBootServicesData && Type != EfiLoaderData && Type != EfiBootServicesCode) {
    Fault("AllocatePool of unexpected memory type %u", static_cast<unsigned>(Type));
    return EFI_INVALID_PARAMETER;
  }
  VOID *Block = std::malloc(Size == 0 ? 1 : Size);
  if (Block == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  Live.insert(Block);
  Released.erase(Block); // the allocator may hand an address out again
  *Buffer = Block;
  return EFI_SUCCESS;
}

EFI_STATUS MemoryPool::Free(VOID *Buffer) {
  if (Live.erase(Buffer) == 0) {
    if (Released.count(Buffer) != 0) {
      Fault("FreePool(%p): block already freed", Buffer);
    } else {
      Fault("FreePool(%p): not a block from AllocatePool", Buffer);
    }
    return EFI_INVALID_PARAMETER;
  }
  Released.insert(Buffer);
  std::free(Buffer);
  return EFI_SUCCESS;
}

} // namespace Host

// Pool memory handed out by AllocatePool. Tracks every live block so that a
// second FreePool of a block, or a FreePool of memory the pool never handed
// out, is a fault rather than heap corruption.
#pragma once
#include <Uefi/UefiTables.h>

#include <set>

namespace Fake {

class FakePool {
public:
  FakePool() = default;
  FakePool(const FakePool &) = delete;
  FakePool &operator=(const FakePool &) = delete;
  ~FakePool(); // releases whatever is still live

  EFI_STATUS Allocate(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer);
  EFI_STATUS Free(VOID *Buffer);

  bool Owns(const VOID *Buffer) const { return Live.count(Buffer) != 0; }
  UINTN LiveCount() const { return Live.size(); }
  UINTN AllocateCount() const { return Allocations; }
  UINTN FreeCount() const { return Frees; }

private:
  std::set<const VOID *> Live;
  std::set<const VOID *> Released; // to tell a double free from a foreign one
  UINTN Allocations = 0;
  UINTN Frees = 0;
};

} // namespace Fake

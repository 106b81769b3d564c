// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Kit/BoardTokenSpace.h"

#include "Kit/ConfigTokenDatabase.h"

namespace {

EFI_PCD_PROTOCOL *Original; // the firmware's table, null when it had none
EFI_PCD_PROTOCOL Board;
TokenSpaceAnswer Answer;
bool Installed;

bool Ours(const EFI_GUID *Space) {
  return Space != nullptr && GuidEqual(*Space, BoardServicesTokenSpaceGuid);
}

struct Found {
  bool Held;
  UINT8 Width;
  UINT64 Value;
};
Found Lookup;
UINTN Wanted;
void Match(UINTN Token, UINT8 Width, UINT64 Value) {
  if (Token == Wanted) {
    Lookup = {true, Width, Value};
  }
}
Found Find(UINTN Token) {
  Lookup = {};
  Wanted = Token;
  ConfigTokenEach(Match);
  return Lookup;
}

// The next token above After in the store (the store keeps its own order).
UINTN NextAbove;
UINTN Floor;
void Above(UINTN Token, UINT8, UINT64) {
  if (Token > Floor && (NextAbove == 0 || Token < NextAbove)) {
    NextAbove = Token;
  }
}

UINT64 Read(UINTN Token, UINTN Size, UINTN ReturnAddress) {
  const Found F = Find(Token);
  // A size the store does not hold is what a database would refuse; the
  // readers ask GetSize first, so this is a reader's slip, answered 0.
  const UINT64 Stored = F.Held && F.Width == Size ? F.Value : 0;
  return Answer != nullptr ? Answer(Token, Size, Stored, ReturnAddress) : Stored;
}

UINT8 EFIAPI BoardGet8(const EFI_GUID *Space, UINTN Token) {
  const UINTN Caller = reinterpret_cast<UINTN>(__builtin_return_address(0));
  return Ours(Space)           ? static_cast<UINT8>(Read(Token, 1, Caller))
         : Original != nullptr ? Original->Get8(Space, Token)
                               : UINT8{0};
}

UINT16 EFIAPI BoardGet16(const EFI_GUID *Space, UINTN Token) {
  const UINTN Caller = reinterpret_cast<UINTN>(__builtin_return_address(0));
  return Ours(Space)           ? static_cast<UINT16>(Read(Token, 2, Caller))
         : Original != nullptr ? Original->Get16(Space, Token)
                               : UINT16{0};
}

UINT32 EFIAPI BoardGet32(const EFI_GUID *Space, UINTN Token) {
  const UINTN Caller = reinterpret_cast<UINTN>(__builtin_return_address(0));
  return Ours(Space)           ? static_cast<UINT32>(Read(Token, 4, Caller))
         : Original != nullptr ? Original->Get32(Space, Token)
                               : UINT32{0};
}

UINT64 EFIAPI BoardGet64(const EFI_GUID *Space, UINTN Token) {
  const UINTN Caller = reinterpret_cast<UINTN>(__builtin_return_address(0));
  return Ours(Space)           ? Read(Token, 8, Caller)
         : Original != nullptr ? Original->Get64(Space, Token)
                               : 0;
}

UINTN EFIAPI BoardGetSize(const EFI_GUID *Space, UINTN Token) {
  if (!Ours(Space)) {
    return Original != nullptr ? Original->GetSize(Space, Token) : 0;
  }
  const Found F = Find(Token);
  return F.Held ? F.Width : 0;
}

EFI_STATUS EFIAPI BoardGetNextToken(const EFI_GUID *Space, UINTN *Token) {
  if (!Ours(Space)) {
    return Original != nullptr && Original->GetNextToken != nullptr
               ? Original->GetNextToken(Space, Token)
               : EFI_NOT_FOUND;
  }
  if (*Token != 0 && !Find(*Token).Held) {
    return EFI_NOT_FOUND; // as PI's protocol answers a token it does not know
  }
  NextAbove = 0;
  Floor = *Token;
  ConfigTokenEach(Above);
  *Token = NextAbove; // 0 after the last
  return EFI_SUCCESS;
}

} // namespace

EFI_PCD_PROTOCOL *FirmwareTokenSpace(EFI_BOOT_SERVICES *Bs) {
  EFI_PCD_PROTOCOL *Pcd = nullptr;
  if (Installed ||
      EFI_ERROR(Bs->LocateProtocol(&PiPcdProtocolGuid, nullptr, reinterpret_cast<VOID **>(&Pcd))) ||
      Pcd->GetNextToken == nullptr) {
    return nullptr;
  }
  // GetNextToken, unlike a Get, answers a space the database lacks without
  // the DEBUG database's ASSERT.
  UINTN First = 0;
  return !EFI_ERROR(Pcd->GetNextToken(&BoardServicesTokenSpaceGuid, &First)) && First != 0
             ? Pcd
             : nullptr;
}

EFI_STATUS BoardTokenSpaceInstall(EFI_BOOT_SERVICES *Bs, TokenSpaceAnswer NewAnswer) {
  Answer = NewAnswer;
  if (Installed) {
    return EFI_SUCCESS;
  }
  if (FirmwareTokenSpace(Bs) != nullptr) {
    return EFI_ALREADY_STARTED;
  }
  EFI_HANDLE Handle = nullptr;
  UINTN Size = sizeof(Handle);
  Original = nullptr;
  if (!EFI_ERROR(Bs->LocateHandle(ByProtocol, &PiPcdProtocolGuid, nullptr, &Size, &Handle))) {
    if (EFI_ERROR(
            Bs->HandleProtocol(Handle, &PiPcdProtocolGuid, reinterpret_cast<VOID **>(&Original)))) {
      return EFI_NOT_FOUND;
    }
    Board = *Original; // every member we do not answer stays the firmware's
  }
  Board.Get8 = BoardGet8;
  Board.Get16 = BoardGet16;
  Board.Get32 = BoardGet32;
  Board.Get64 = BoardGet64;
  Board.GetSize = BoardGetSize;
  Board.GetNextToken = BoardGetNextToken;
  const EFI_STATUS Status =
      Original != nullptr
          ? Bs->ReinstallProtocolInterface(Handle, &PiPcdProtocolGuid, Original, &Board)
          : Bs->InstallProtocolInterface(&Handle, &PiPcdProtocolGuid, EFI_NATIVE_INTERFACE, &Board);
  Installed = !EFI_ERROR(Status);
  return Status;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "BoardPlatform.h"

#include "DeviceMemory.h"

namespace BoardCheck {
namespace {

constexpr UINT64 WindowSize = 256ULL << 20; // buses 0-255

UINTN EFIAPI GetRegisterAddress(BOARD_REGISTER_ADDRESS *Request) {
  return BoardPlatform::Current().RegisterAddress(Request);
}

} // namespace

BoardPlatform::BoardPlatform(ConfigSpace &Space, const TokenFile &Tokens, UINT64 WindowBase,
                             bool ReadDeviceMemory)
    : Space(Space), Tokens(Tokens), WindowBase(WindowBase), ReadDeviceMemory(ReadDeviceMemory) {
  Access.GetRegisterAddress = GetRegisterAddress;
  Pcd.Answer = [this](UINTN Token, UINT8 Width) { return AnswerToken(Token, Width); };
}

UINT64 BoardPlatform::AnswerToken(UINTN Token, UINT8 Width) {
  if (Tokens.Values.count(Token) == 0) {
    Missing.push_back({Token, Width, Now});
    if (StandIn) {
      return 0;
    }
    throw StopRun{};
  }
  Tokens.CheckWidth(Token, Width);
  const UINT64 Value = Tokens.Values.at(Token).Value;
  Steps.push_back({Step::Kind::Token, Now, Token, false, {}, 0, Width, Value});
  return Value;
}

// The platform's protocol places a register in its configuration window;
// word 0 is bus/device/function/register in window order.
UINTN BoardPlatform::RegisterAddress(const BOARD_REGISTER_ADDRESS *Request) {
  return WindowBase + (Request->Word[0] & 0x0FFFFFFF);
}

bool BoardPlatform::Decode(UINTN Address, PciLocation *At, UINT16 *Register) const {
  if (Address < WindowBase || Address - WindowBase >= WindowSize) {
    return false;
  }
  const UINT64 Offset = Address - WindowBase;
  // The firmware maps only the buses its MCFG names: past them there is no configuration space.
  if ((Offset >> 20) < Space.FirstBus || (Offset >> 20) > Space.LastBus) {
    return false;
  }
  *At = {static_cast<UINT8>(Offset >> 20), static_cast<UINT8>((Offset >> 15) & 0x1F),
         static_cast<UINT8>((Offset >> 12) & 0x7)};
  *Register = static_cast<UINT16>(Offset & 0xFFF);
  return true;
}

UINT32 BoardPlatform::ReadConfig(UINTN Address, UINT8 Width) {
  Step S{Step::Kind::ConfigRead, Now, Address};
  S.Width = Width;
  S.InSpace = Decode(Address, &S.At, &S.Register);
  // Outside the board's configuration space nothing is read: all ones, as
  // from a function that does not answer.
  const UINT32 AllOnes = Width == 4 ? 0xFFFFFFFFu : (1u << (8 * Width)) - 1;
  S.Value = S.InSpace ? Space.Read(S.At, S.Register, Width) : AllOnes;
  Steps.push_back(S);
  return static_cast<UINT32>(S.Value);
}

VOID BoardPlatform::WriteConfig(UINTN Address, UINT8 Width, UINT32 Value) {
  Step S{Step::Kind::ConfigWrite, Now, Address};
  S.Width = Width;
  S.Value = Value;
  S.InSpace = Decode(Address, &S.At, &S.Register);
  if (S.InSpace) {
    (void)Space.Write(S.At, S.Register, Width, Value); // an absent function takes nothing
  }
  Steps.push_back(S);
}

VOID BoardPlatform::WritePort(UINT16 Port, UINT8 Value) {
  Step S{Step::Kind::Port, Now, Port};
  S.Width = 1;
  S.Value = Value;
  Steps.push_back(S);
}

VOID BoardPlatform::CopyFromDevice(VOID *Destination, UINT64 Source, UINTN Length) {
  Step S{Step::Kind::Copy, Now, Source};
  S.Length = Length;
  if (ReadDeviceMemory) {
    std::string Note;
    S.Read = ReadLiveDeviceMemory(Space, Source, Destination, Length, &Note);
    if (!Note.empty()) {
      DeviceNotes.push_back(Note);
    }
  }
  Steps.push_back(S);
}

} // namespace BoardCheck

#include "LanReference.h"

#include "Invariant.h"

#include <BoardFacts.h>

#include <cstring>

namespace Fuzz {
namespace {

constexpr UINTN LocatorToken = Facts::Token::LanBridgeLocator;
using Facts::Token::LanBusSets;
namespace Locator = Facts::Locator;
using namespace Facts::Lan;

struct Recorder {
  LanExpectation &E;
  VOID Read(PciLocation At, UINT16 Register, UINT8 Width, UINT32 Value) {
    E.Accesses.push_back({At, Register, Width, false, Value});
  }
  VOID Write(PciLocation At, UINT16 Register, UINT8 Width, UINT32 Value) {
    E.Accesses.push_back({At, Register, Width, true, Value});
  }
};

VOID ReadFunction(Recorder &R, Topology &Images, PciLocation At, UINT8 (&Record)[7]) {
  std::memset(Record, 0, sizeof(Record));
  FunctionImage *F = Images.Find(At);
  const UINT32 Id = F != nullptr ? F->VendorDevice : 0xFFFFFFFF;
  R.Read(At, VendorDeviceRegister, 4, Id);
  if (Id == 0xFFFFFFFF) {
    return;
  }
  Record[0] = 1;
  R.Read(At, CommandRegister, 2, F->Command);
  if ((F->Command & CommandDecodeBits) == 0) {
    F->Command |= CommandDecodeBits;
    R.Write(At, CommandRegister, 2, F->Command);
  }
  R.Read(At, Bar0Register, 4, F->Bar0);
  if (F->Bar0 & 0x1) {
    return; // I/O space: no address to report
  }
  UINT64 Base = F->Bar0;
  if (F->Bar0 & 0x4) {
    R.Read(At, Bar1Register, 4, F->Bar1);
    Base += static_cast<UINT64>(F->Bar1) * 0x100000000ULL;
  }
  Base -= Base % 16;
  if (Base == 0) {
    return; // unassigned
  }
  Require(MemoryWindow(*F) == Base, "harness: %02x:%02x.%x window does not match its BAR", At.Bus,
          At.Device, At.Function);
  R.E.Copies.push_back({Base + AddressLowOffset, 4});
  R.E.Copies.push_back({Base + AddressHighOffset, 2});
  std::memcpy(&Record[1], &F->Registers[0], 4);
  std::memcpy(&Record[5], &F->Registers[4], 2);
}

} // namespace

BridgeLookup ReferenceBridge(const LanTokens &Tokens) {
  BridgeLookup Out{static_cast<UINT16>(Tokens.Locator & 0xFFFF), std::nullopt};
  const unsigned Index = (Tokens.Locator >> Locator::IndexShift) % 16;
  const unsigned Selector = (Tokens.Locator >> Locator::SelectorShift) % 16;
  if (Selector < 1 || Selector > 4 || Index >= 6) {
    return Out;
  }
  const UINT64 Set = Tokens.BusSets[Selector - 1];
  Out.SetToken = LanBusSets[Selector - 1];
  UINT8 Bytes[8];
  for (unsigned I = 0; I < 8; I++) {
    Bytes[I] = static_cast<UINT8>(Set >> (8 * I));
  }
  const bool Alternate =
      (Set >> Locator::AlternateFlagBit) % 2 != 0 && Index == Locator::AlternateIndex;
  unsigned Bus = Alternate ? Bytes[Locator::AlternateBusByte] : Bytes[Index];
  if (Alternate && static_cast<UINT8>(Set >> Locator::AlternateFieldShift) < 4) {
    switch (Out.Bdf) { // devices 0 and 2, 1 and 3 trade places
    case 0x0000:
      Out.Bdf = 0x0010;
      break;
    case 0x0008:
      Out.Bdf = 0x0018;
      break;
    case 0x0010:
      Out.Bdf = 0x0000;
      break;
    case 0x0018:
      Out.Bdf = 0x0008;
      break;
    default:
      break;
    }
  }
  Out.Bdf = static_cast<UINT16>((Out.Bdf + Bus * 256) % 65536);
  return Out;
}

LanExpectation ReferenceQuery(const LanTokens &Tokens, Topology &Images) {
  LanExpectation E;
  Recorder R{E};

  const FunctionImage *Uplink = Images.Find(UplinkAt);
  const UINT8 Link = Uplink != nullptr ? Uplink->LinkStatus.value() : 0xFF;
  R.Read(UplinkAt, Facts::Uplink::LinkStatusRegister, 1, Link);
  if (Link % 16 == Facts::Uplink::ResetSpeedCode) {
    E.Ports.push_back({Facts::Uplink::ResetPort, Facts::Uplink::HardReset});
  }

  E.PcdReads.push_back({LocatorToken, Facts::Token::LanBridgeLocatorWidth});
  const BridgeLookup Bridge = ReferenceBridge(Tokens);
  if (Bridge.SetToken) {
    E.PcdReads.push_back({*Bridge.SetToken, Facts::Token::LanBusSetWidth});
  }
  const PciLocation BridgeAt = LocationOf(Bridge.Bdf);
  const FunctionImage *B = Images.Find(BridgeAt);
  const UINT8 Subordinate = B != nullptr ? B->Subordinate : 0xFF;
  const UINT8 Secondary = B != nullptr ? B->Secondary : 0xFF;
  R.Read(BridgeAt, SubordinateBusRegister, 1, Subordinate);
  R.Read(BridgeAt, SecondaryBusRegister, 1, Secondary);

  unsigned Bus = Subordinate;
  for (; Bus > Secondary; Bus--) {
    const PciLocation Probe = {static_cast<UINT8>(Bus), 0, 0};
    const FunctionImage *P = Images.Find(Probe);
    const UINT8 Low = P != nullptr ? static_cast<UINT8>(P->VendorDevice) : 0xFF;
    R.Read(Probe, VendorDeviceRegister, 1, Low);
    if (Low != 0xFF) {
      break;
    }
  }
  ReadFunction(R, Images, {static_cast<UINT8>(Bus), 0, 0}, E.Records[0]);
  ReadFunction(R, Images, {static_cast<UINT8>(Bus), 0, 1}, E.Records[1]);
  return E;
}

} // namespace Fuzz

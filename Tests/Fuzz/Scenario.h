// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// What one fuzz input describes, and its byte layout (Visit). Enumerated
// fields are kept as raw bytes and reduced where they are used, so every
// byte string is a valid scenario.
#pragma once
#include <StandardLayout.h>
#include <Uefi/UefiBaseType.h>

#include <algorithm>
#include <vector>

namespace Fuzz {

// BAR0/BAR1 as enumeration leaves them.
enum class BarKind : UINT8 {
  Memory32,
  Memory32Prefetchable,
  Memory64,
  Memory64Prefetchable,
  Io,
  Unassigned32,
  Unassigned64,
  Count
};

struct FunctionPlan {
  UINT32 VendorDevice = Standard::LanVendorDevice;
  UINT16 Command = 0;
  UINT8 Bar = 0;           // BarKind
  UINT64 Base = 0;         // memory window, or I/O port base
  UINT8 Registers[8] = {}; // address-low register, then address-high register
};

struct DevicePlan {
  UINT8 BusOffset = 0; // from the bridge's secondary bus, wrapping
  UINT8 Functions = 3; // bit 0: function 0 present; bit 1: function 1
  FunctionPlan Function[2];
};

enum class BridgePlacement : UINT8 { Located, Explicit, Missing, Count };

// Everything the LAN query reads: tokens, uplink, bridge and devices.
struct LanInputs {
  static constexpr UINTN MaxDevices = 6;
  UINT32 Locator = 0;
  UINT64 BusSets[4] = {};
  UINT8 LinkStatus = 0;
  UINT8 UplinkAbsent = 0; // non-zero: no function at 17:00.0 unless a device lands there
  UINT8 Placement = 0;    // BridgePlacement
  UINT16 ExplicitBridge = 0;
  UINT8 Secondary = 0;
  UINT8 Subordinate = 0;
  std::vector<DevicePlan> Devices;
  UINT8 BufferShift = 0; // where the caller's buffers sit (CallerBuffers)
};

// Steps after (or before) the load.
enum class OpCode : UINT8 {
  QueryLan,
  InstallSetupItem, // Arg: which recorder instance
  InstallSmbios,
  InstallTrigger,
  ReadyToBoot,
  SetVariant,    // Arg
  SetLocator,    // Arg: row; Value: locator code and raw value
  SetLinkStatus, // Arg
  SetBusSet,     // Arg: set; Value
  Count
};

struct Op {
  UINT8 Code = 0;
  UINT8 Arg = 0;
  UINT64 Value = 0;
};

template <typename Io> void Visit(Io &S, FunctionPlan &F) {
  S(F.VendorDevice), S(F.Command), S(F.Bar), S(F.Base);
  for (UINT8 &Byte : F.Registers) {
    S(Byte);
  }
}

template <typename Io> void Visit(Io &S, LanInputs &L) {
  S(L.Locator);
  for (UINT64 &Set : L.BusSets) {
    S(Set);
  }
  S(L.LinkStatus), S(L.UplinkAbsent), S(L.Placement), S(L.ExplicitBridge);
  S(L.Secondary), S(L.Subordinate);
  UINT8 Count = static_cast<UINT8>(L.Devices.size());
  S(Count);
  L.Devices.resize(std::min<UINTN>(Count, LanInputs::MaxDevices));
  for (DevicePlan &D : L.Devices) {
    S(D.BusOffset), S(D.Functions);
    for (FunctionPlan &F : D.Function) {
      Visit(S, F);
    }
  }
  S(L.BufferShift);
}

inline bool OpHasArg(UINT8 Code) {
  switch (static_cast<OpCode>(Code % static_cast<UINT8>(OpCode::Count))) {
  case OpCode::InstallSetupItem:
  case OpCode::SetVariant:
  case OpCode::SetLocator:
  case OpCode::SetLinkStatus:
  case OpCode::SetBusSet:
    return true;
  default:
    return false;
  }
}

inline bool OpHasValue(UINT8 Code) {
  const auto Which = static_cast<OpCode>(Code % static_cast<UINT8>(OpCode::Count));
  return Which == OpCode::SetLocator || Which == OpCode::SetBusSet;
}

template <typename Io> void Visit(Io &S, Op &O) {
  S(O.Code);
  if (OpHasArg(O.Code)) {
    S(O.Arg);
  }
  if (OpHasValue(O.Code)) {
    S(O.Value);
  }
}

// Ops up to the end of the input (reading) or the whole list (writing).
template <typename Io> void VisitOps(Io &S, std::vector<Op> &Ops, UINTN Max) {
  if constexpr (Io::Writing) {
    for (Op &O : Ops) {
      Visit(S, O);
    }
  } else {
    while (!S.Done() && Ops.size() < Max) {
      Ops.emplace_back();
      Visit(S, Ops.back());
    }
  }
}

// The LAN target's input: the LAN inputs, then the query and changes
// between queries (other ops are ignored there).
struct LanScenario {
  static constexpr UINTN MaxOps = 8;
  LanInputs Lan;
  std::vector<Op> Ops;
};

template <typename Io> void Visit(Io &S, LanScenario &L) {
  Visit(S, L.Lan);
  VisitOps(S, L.Ops, LanScenario::MaxOps);
}

} // namespace Fuzz

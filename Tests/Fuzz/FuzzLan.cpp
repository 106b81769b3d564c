// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// LAN query target: all of the input goes to the topology and the tokens the
// query reads; the driver is attached without a load.
#include "InputStream.h"
#include "Invariant.h"
#include "LanBench.h"

#include "BoardServicesDxe.h"

#include <DriverGlobals.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  Fuzz::LanScenario Scenario;
  Fuzz::InputReader Input(Data, Size);
  Fuzz::Visit(Input, Scenario);

  Fuzz::SetStep("set-up");
  Fake::FakeFirmware Fw;
  Fw.InstallPcd();
  Fw.InstallRegisterAccess();
  Fuzz::LanBench Bench(Fw, Scenario.Lan, 0x80, 0x0500);
  Fake::AttachDriverGlobals(Fw);

  Fuzz::SetStep("query 0");
  Bench.Query(GetOnboardLanAddresses);
  for (size_t I = 0; I < Scenario.Ops.size(); I++) {
    const Fuzz::Op &O = Scenario.Ops[I];
    Fuzz::SetStep("op %zu (code %u)", I, O.Code);
    switch (static_cast<Fuzz::OpCode>(O.Code % static_cast<UINT8>(Fuzz::OpCode::Count))) {
    case Fuzz::OpCode::QueryLan:
      Bench.Query(GetOnboardLanAddresses);
      break;
    case Fuzz::OpCode::SetLocator:
      Bench.SetLocator(static_cast<UINT32>(O.Value));
      break;
    case Fuzz::OpCode::SetLinkStatus:
      Bench.SetLinkStatus(O.Arg);
      break;
    case Fuzz::OpCode::SetBusSet:
      Bench.SetBusSet(O.Arg, O.Value);
      break;
    default:
      break; // the peers are the whole-driver target's business
    }
  }
  Fake::ResetDriverGlobals();
  return 0;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Whole-driver target: board, peers, boot-service failures and a sequence
// of events around the load, every step checked as it happens.
#include "DriverSession.h"
#include "InputStream.h"
#include "Invariant.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  Fuzz::DriverScenario Scenario;
  Fuzz::InputReader Input(Data, Size);
  Fuzz::Visit(Input, Scenario);
  Fuzz::SetStep("set-up");
  Fuzz::DriverSession Session(Scenario);
  Session.Run();
  return 0;
}

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// How the runtime reports a fault in the code it runs (a double FreePool, a
// read of an unset token, an access outside the modelled space). The runtime
// knows no test framework: board-check reports a fault as a finding, a
// GoogleTest layer turns it into a test failure, a fuzzer into abort().
#pragma once

namespace Host {

using FaultHandler = void (*)(const char *Message);

// Installs Handler and returns the previous one. Null restores the default,
// which prints the message and aborts.
FaultHandler SetFaultHandler(FaultHandler Handler);

// Reports a fault. When the handler returns, the model carries on with a
// harmless answer (an error status, an all-ones read) so one run can see
// several faults.
[[gnu::format(printf, 1, 2)]] void Fault(const char *Format, ...);

} // namespace Host

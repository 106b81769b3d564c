// How the fake firmware reports a fault in the code under test (a double
// FreePool, a read of an unset token, an access outside the modelled space).
// The model itself knows no test framework: a GoogleTest layer turns a fault
// into a test failure, a fuzzer into abort().
#pragma once

namespace Fake {

using FaultHandler = void (*)(const char *Message);

// Installs Handler and returns the previous one. Null restores the default,
// which prints the message and aborts.
FaultHandler SetFaultHandler(FaultHandler Handler);

// Reports a fault. When the handler returns, the model carries on with a
// harmless answer (an error status, an all-ones read) so one test can see
// several faults.
[[gnu::format(printf, 1, 2)]] void Fault(const char *Format, ...);

} // namespace Fake

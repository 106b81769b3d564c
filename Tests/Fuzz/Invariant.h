// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// How the harness reports a broken invariant: the step being checked, what
// was wrong, then abort() so libFuzzer keeps the input as a crash.
#pragma once

namespace Fuzz {

// Names the step in progress ("op 3: query"), printed with any failure.
void SetStep(const char *Format, ...) __attribute__((format(printf, 1, 2)));

// Prints the step and the message and aborts.
[[noreturn]] void Fail(const char *Format, ...) __attribute__((format(printf, 1, 2)));

// Fail() unless Holds. The arguments are evaluated either way: where building
// them costs, test first and call Fail().
void Require(bool Holds, const char *Format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Fuzz

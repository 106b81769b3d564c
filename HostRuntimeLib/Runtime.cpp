// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "Runtime.h"

#include <cstdio>
#include <cstdlib>

namespace Host {
namespace {
Runtime *Instance = nullptr;
} // namespace

Runtime::Runtime() {
  if (Instance != nullptr) {
    Fault("a second host runtime while one is still alive");
    return; // the first stays the one the entry points reach
  }
  Instance = this;
}

Runtime::~Runtime() {
  if (Instance == this) {
    Instance = nullptr;
  }
}

Runtime &Runtime::Current() {
  if (Instance == nullptr) {
    (void)std::fprintf(stderr, "host runtime: called with no runtime alive\n");
    std::abort();
  }
  return *Instance;
}

} // namespace Host

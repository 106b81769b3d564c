#include "HostFirmware.h"

#include <cstdio>
#include <cstdlib>

namespace Fake {
namespace {
HostFirmware *Instance = nullptr;
} // namespace

HostFirmware::HostFirmware() {
  if (Instance != nullptr) {
    Fault("a second host firmware while one is still alive");
    return; // the first stays the one the entry points reach
  }
  Instance = this;
}

HostFirmware::~HostFirmware() {
  if (Instance == this) {
    Instance = nullptr;
  }
}

HostFirmware &HostFirmware::Current() {
  if (Instance == nullptr) {
    std::fprintf(stderr, "host firmware: called with no host firmware alive\n");
    std::abort();
  }
  return *Instance;
}

} // namespace Fake

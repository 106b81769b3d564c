// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
#include "DebugWait.h"

#include "FwCfg.h"
#include "Kit/Uefi/LoadedImage.h"
#include "PlatformDxe.h"
#include "SerialLog.h"

namespace {

bool Requested;
UINTN PlatformBase; // for the debugger to load this driver's symbols too
// Set by the debugger, through the emulator; nothing in the firmware writes it.
volatile UINT8 DebuggerRelease;

} // namespace

void ReadDebugWaitOption(EFI_HANDLE PlatformImage) {
  char Value[8];
  Requested = FwCfgReadItem(DebugWaitItem, Value, sizeof(Value));
  EFI_LOADED_IMAGE_PROTOCOL *Loaded = nullptr;
  if (Requested &&
      !EFI_ERROR(PlatformBootServices->HandleProtocol(PlatformImage, &LoadedImageProtocolGuid,
                                                      reinterpret_cast<VOID **>(&Loaded)))) {
    PlatformBase = reinterpret_cast<UINTN>(Loaded->ImageBase);
  }
}

void WaitForDebugger(UINTN DriverBase) {
  if (!Requested) {
    return;
  }
  Log("debug: waiting for the debugger: BoardServicesDxe at 0x%lx, BoardPlatformDxe at 0x%lx; "
      "release flag at 0x%lx",
      DriverBase, PlatformBase, reinterpret_cast<UINTN>(&DebuggerRelease));
  while (DebuggerRelease == 0) {
    __builtin_ia32_pause();
  }
  Log("debug: released by the debugger");
}

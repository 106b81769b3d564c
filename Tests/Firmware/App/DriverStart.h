// How the board driver gets into the firmware. This is the one step that
// changes when the driver comes from somewhere else (a firmware volume handed
// to the dispatcher instead of LoadImage); the units only see the result.
#pragma once
#include <Uefi/UefiSpec.h>

struct StartedDriver {
  EFI_STATUS EntryStatus; // what the driver's entry returned
  EFI_HANDLE Image;       // image handle; gone again when the entry failed
  UINTN Base;             // where the image was loaded, for telling its code apart
  UINTN Size;
};

// Returns an error when the driver could not be started at all; otherwise
// EFI_SUCCESS, with the entry's own status in Out->EntryStatus.
EFI_STATUS StartBoardDriver(StartedDriver *Out);

// Where the image bytes came from, for the log.
const char *BoardDriverStartMethod();

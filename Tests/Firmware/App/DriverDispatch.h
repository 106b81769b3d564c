// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The driver given to the DXE core's dispatcher as a firmware volume: what
// each Dispatch did with it, for the unit that judges the hand-over.
#pragma once
#include <Uefi/UefiTables.h>

struct DispatchPass {
  EFI_STATUS Status;  // what Dispatch returned
  UINTN ImagesLoaded; // images the firmware loaded from the volume meanwhile
  EFI_HANDLE Image;   // the last of them, and where it was put
  UINTN Base;
  UINTN Size;
  bool NamedByFilePath; // its file path names the volume's file
};

struct DriverHandOver {
  EFI_STATUS VolumeStatus; // ProcessFirmwareVolume
  EFI_HANDLE Volume;       // the volume's handle (null when it was refused)
  const EFI_GUID *File;    // name of the driver's file in the volume
  DispatchPass Held;       // before the register-access protocol was installed
  bool HeldPublished;      // board services protocol present after that pass
  DispatchPass Start;      // the pass that started the driver
  bool Started;            // whether Start has been made
};

const DriverHandOver &DriverHandOverRecord();

// One more Dispatch, with the firmware's image loads from the volume watched.
DispatchPass DispatchWatched();

// The unit that judges the hand-over.
void UnitDispatch();

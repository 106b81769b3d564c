// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// The name the DXE core gives a loaded image in its debug log, read the way
// it reads it: from the CodeView entry of the image's debug directory, in the
// loaded image itself.
#pragma once
#include <Uefi/UefiBaseType.h>

struct ModuleName {
  char Path[64]; // the symbol file's path, as the entry holds it (cut to fit)
  char Name[64]; // its last component with .efi in place of its extension
};

// False when the image at Base (Size bytes, headers included) has no CodeView
// entry of a known form inside it.
bool ReadModuleName(const UINT8 *Base, UINTN Size, ModuleName *Out);

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Device-path nodes: the firmware-file node is the shipped modules' own
// definition (Include/Protocol/LoadedImage.h).
#pragma once
#include <Protocol/LoadedImage.h>

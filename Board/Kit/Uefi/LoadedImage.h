// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Loaded-image protocol: the shipped modules' own definition (Include/Protocol).
#pragma once
#include <Protocol/LoadedImage.h>

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Folds an image's base-relocation section into the spare file bytes at the
// end of a read-only section, saving the relocation section's file alignment
// unit and its page of memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class FoldResult { Folded, DoesNotFit, Refused };

// Rewrites Bytes in place when the image's last section is its relocation
// section and the relocations fit behind the data of a non-writable,
// initialised section. DoesNotFit leaves Bytes as they were; Refused (an
// image of another shape) too, with Why set.
FoldResult FoldRelocations(std::vector<uint8_t> &Bytes, std::string &Why);

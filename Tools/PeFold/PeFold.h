// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Folds an image's base-relocation section into the spare file bytes at the
// end of a read-only section, saving the relocation section's file alignment
// unit and its page of memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class FoldResult { Folded, DoesNotFit, NothingToFold, Refused };

// Rewrites Bytes in place when the image's last section is its relocation
// section and the relocations fit behind the data of a non-writable,
// initialised section. DoesNotFit leaves Bytes as they were; so does
// NothingToFold (code that only addresses relative to itself needs no
// relocations: the linker wrote no section and no directory for them), and
// Refused (an image of another shape), with Why set.
FoldResult FoldRelocations(std::vector<uint8_t> &Bytes, std::string &Why);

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

// The whole post-link step, as pe-fold runs it: the DWARF split off, the
// CodeView record filled with SymbolFile's name, the relocations folded when
// they fit, and the symbol file made. Notes gets a line for each way the image
// differs from the usual shape (a section grown, relocations kept).
bool FoldLinkedImage(const std::vector<uint8_t> &Linked, const std::string &SymbolFile,
                     std::vector<uint8_t> &Image, std::vector<uint8_t> &Symbols,
                     std::vector<std::string> &Notes, std::string &Why);

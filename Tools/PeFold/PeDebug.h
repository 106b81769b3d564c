// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// One link gives both files: the image the firmware loads and its symbol
// file. The linker puts the DWARF sections after the loaded ones and reserves
// a debug directory entry and a CodeView record behind the read-only data;
// these steps split the DWARF off, fill the record, and put the final loaded
// sections back beside the DWARF for the debugger.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The linked image without its DWARF sections and COFF symbol and string
// tables: the section table shrinks, so the headers take as few file units
// as they need and every file offset that follows moves down with them
// (the debug entry's too). False, with Why set, when the DWARF sections are
// not the last ones in both the section table and the file.
bool StripDebugSections(const std::vector<uint8_t> &Linked, std::vector<uint8_t> &Image,
                        std::string &Why);

// A GUID made from the bytes of the linked image: the same link, the same
// GUID, and any change to the code or its symbols gives another.
void SymbolGuid(const std::vector<uint8_t> &Linked, uint8_t Guid[16]);

// Fills the CodeView record the linker reserved: RSDS, Guid, age 1 and the
// symbol file's name. The record grows over the spare file bytes of its
// section, so it has to end that section; when they are too few, the section's
// file data grows by file units (Note, if given, then says so), as far as the
// next section's memory. False, with Why set, when there is no such record or
// no room before that memory.
bool WriteCodeView(std::vector<uint8_t> &Image, const std::string &SymbolFile,
                   const uint8_t Guid[16], std::string &Why, std::string *Note = nullptr);

// The symbol file: the linked image, DWARF and all, with the loaded sections'
// bytes and sizes (a section Image grew grows here too, and the DWARF moves
// down the file) and the data directories of the finished Image. Its debug
// entry therefore gives the record's file offset in Image, not in this file.
bool MakeSymbolFile(const std::vector<uint8_t> &Linked, const std::vector<uint8_t> &Image,
                    std::vector<uint8_t> &Symbols, std::string &Why);

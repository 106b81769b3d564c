// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Minimal PE32+ reader for checking the images we build.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PeSection {
  std::string Name;
  uint32_t VirtualAddress = 0;
  uint32_t VirtualSize = 0;
  uint32_t RawOffset = 0;
  uint32_t RawSize = 0;
  uint32_t Characteristics = 0;
};

struct PeDirectory {
  uint32_t Rva = 0;
  uint32_t Size = 0;
};

// The CodeView record that the debug directory points at: the firmware's log
// and debugger scripts name a loaded module after the path it holds.
struct PeCodeView {
  bool Present = false;
  uint32_t Signature = 0; // 'RSDS' for the form with a GUID and an age
  uint32_t Age = 0;
  uint8_t Guid[16] = {};
  std::string Path;
  uint32_t EntryOffset = 0; // the debug directory entry, in the file
  uint32_t Rva = 0;         // the record as loaded
  uint32_t FileOffset = 0;  // the record as the entry locates it in the file
  uint32_t Size = 0;
  bool FileMatchesRva = false; // both locate the same bytes of the file
};

struct PeImage {
  uint64_t FileSize = 0;
  uint16_t Machine = 0;
  uint16_t Magic = 0;
  uint16_t Subsystem = 0;
  uint16_t DllCharacteristics = 0;
  uint16_t FileCharacteristics = 0;
  uint32_t SectionAlignment = 0;
  uint32_t FileAlignment = 0;
  uint32_t EntryPoint = 0;
  uint32_t SizeOfHeaders = 0;
  uint32_t SizeOfImage = 0;
  uint32_t SizeOfCode = 0;
  uint32_t SizeOfInitializedData = 0;
  uint32_t TimeDateStamp = 0;
  uint32_t SymbolTableOffset = 0; // COFF symbols, then the string table of long section names
  uint32_t SymbolCount = 0;
  uint64_t ImageBase = 0;
  // Where the headers sit in the file.
  uint64_t CoffOffset = 0;
  uint64_t OptionalOffset = 0;
  uint64_t SectionTableOffset = 0;
  std::vector<PeDirectory> Directories;
  std::vector<PeSection> Sections;
  PeCodeView CodeView;
};

inline constexpr uint16_t PeMachineAmd64 = 0x8664;
inline constexpr uint16_t PeMagicPe32Plus = 0x20B;
inline constexpr uint16_t PeDllNxCompat = 0x0100;
inline constexpr uint32_t PeSectionExecute = 0x20000000;
inline constexpr uint32_t PeSectionRead = 0x40000000;
inline constexpr uint32_t PeSectionWrite = 0x80000000;
// Offsets of the fields that are written back, as well as read.
inline constexpr uint64_t PeCoffSectionCount = 2; // in the COFF header
inline constexpr uint64_t PeCoffSymbolTable = 8;
inline constexpr uint64_t PeCoffSymbolCount = 12;
inline constexpr uint64_t PeOptSizeOfCode = 4; // in the optional header
inline constexpr uint64_t PeOptInitializedData = 8;
inline constexpr uint64_t PeOptImageBase = 24;
inline constexpr uint64_t PeOptSizeOfImage = 56;
inline constexpr uint64_t PeOptSizeOfHeaders = 60;
inline constexpr uint64_t PeOptDirectories = 112;
inline constexpr uint64_t PeSecVirtualSize = 8; // in a section header
inline constexpr uint64_t PeSecRawSize = 16;
inline constexpr uint64_t PeSecRawOffset = 20;
inline constexpr uint64_t PeSectionHeaderSize = 40;

inline constexpr uint32_t PeSectionCode = 0x00000020;
inline constexpr uint32_t PeSectionInitializedData = 0x00000040;
inline constexpr unsigned PeDirImport = 1;
inline constexpr unsigned PeDirBaseReloc = 5;
inline constexpr unsigned PeDirDebug = 6;
// A debug directory entry, and the fields of it that are written back.
inline constexpr uint32_t PeDebugEntrySize = 28;
inline constexpr uint64_t PeDebugType = 12;
inline constexpr uint64_t PeDebugDataSize = 16;
inline constexpr uint64_t PeDebugDataRva = 20;
inline constexpr uint64_t PeDebugDataOffset = 24;
inline constexpr uint32_t PeDebugTypeCodeView = 2;
inline constexpr uint32_t PeCodeViewRsds = 0x53445352; // "RSDS"
inline constexpr uint32_t PeCodeViewRsdsHeader = 24;   // signature, GUID, age; the path follows

// Parses Bytes; on failure returns false with Error set.
bool ParsePeImage(const std::vector<uint8_t> &Bytes, PeImage &Image, std::string &Error);

// The image as a loader lays it out at LoadAddress: headers and sections
// copied to their RVAs, every base relocation applied. On failure (a section
// or fixup outside the image, an unknown fixup type) returns false with Error.
bool MapPeImage(const std::vector<uint8_t> &Bytes, const PeImage &Image, uint64_t LoadAddress,
                std::vector<uint8_t> &Memory, std::string &Error);

// Where the Size bytes at Rva sit in the file: false unless one section's
// file data holds them all.
bool PeFileOffset(const PeImage &Image, uint32_t Rva, uint32_t Size, uint64_t &Offset);

// Every hardening or shape rule the image breaks, one line each. SymbolFile
// is the file name its CodeView entry must end in (e.g. "X.debug").
std::vector<std::string> CheckPeImage(const PeImage &Image, uint16_t ExpectedSubsystem,
                                      const std::string &SymbolFile);

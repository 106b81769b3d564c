// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// Basic UEFI data types, status codes and calling convention.
#pragma once

// Every routine that firmware calls, and every call into a firmware table, uses
// the x64 UEFI (Microsoft) convention. Spelled once here so that a host build on
// System V still calls through tables with the firmware's convention.
#define EFIAPI __attribute__((ms_abi))

// The parameter annotations and CONST that the package's C headers
// (BoardServicesPkg/Include) are written with.
#define IN
#define OUT
#define OPTIONAL
#define CONST const

using UINT8 = unsigned char;
using UINT16 = unsigned short;
using UINT32 = unsigned int;
using UINT64 = unsigned long long;
using INT64 = long long;
using UINTN = UINT64;
using INTN = INT64;
using BOOLEAN = UINT8;
using CHAR8 = char;
using CHAR16 = char16_t;
using VOID = void;

static_assert(sizeof(UINT8) == 1 && sizeof(UINT16) == 2 && sizeof(UINT32) == 4);
static_assert(sizeof(UINT64) == 8 && sizeof(UINTN) == 8 && sizeof(VOID *) == 8);
static_assert(sizeof(BOOLEAN) == 1 && sizeof(CHAR8) == 1 && sizeof(CHAR16) == 2);

inline constexpr BOOLEAN TRUE = 1;
inline constexpr BOOLEAN FALSE = 0;

using EFI_STATUS = UINTN;
using EFI_HANDLE = VOID *;
using EFI_EVENT = VOID *;
using EFI_TPL = UINTN;
using EFI_PHYSICAL_ADDRESS = UINT64;

struct EFI_GUID {
  UINT32 Data1;
  UINT16 Data2;
  UINT16 Data3;
  UINT8 Data4[8];
};
static_assert(sizeof(EFI_GUID) == 16);

inline constexpr bool GuidEqual(const EFI_GUID &A, const EFI_GUID &B) {
  if (A.Data1 != B.Data1 || A.Data2 != B.Data2 || A.Data3 != B.Data3) {
    return false;
  }
  for (UINTN I = 0; I < 8; I++) {
    if (A.Data4[I] != B.Data4[I]) {
      return false;
    }
  }
  return true;
}

inline constexpr UINTN EFI_ERROR_BIT = 1ULL << 63;
inline constexpr EFI_STATUS EfiError(UINTN Code) { return EFI_ERROR_BIT | Code; }
// An error is any status with the high bit set; warnings are non-zero without it.
inline constexpr bool EFI_ERROR(EFI_STATUS Status) { return (Status & EFI_ERROR_BIT) != 0; }

inline constexpr EFI_STATUS EFI_SUCCESS = 0;
inline constexpr EFI_STATUS EFI_LOAD_ERROR = EfiError(1);
inline constexpr EFI_STATUS EFI_INVALID_PARAMETER = EfiError(2);
inline constexpr EFI_STATUS EFI_UNSUPPORTED = EfiError(3);
inline constexpr EFI_STATUS EFI_BUFFER_TOO_SMALL = EfiError(5);
inline constexpr EFI_STATUS EFI_DEVICE_ERROR = EfiError(7);
inline constexpr EFI_STATUS EFI_OUT_OF_RESOURCES = EfiError(9);
inline constexpr EFI_STATUS EFI_NOT_FOUND = EfiError(14);
inline constexpr EFI_STATUS EFI_ALREADY_STARTED = EfiError(20);
inline constexpr EFI_STATUS EFI_ABORTED = EfiError(21);
inline constexpr EFI_STATUS EFI_WARN_UNKNOWN_GLYPH = 1;

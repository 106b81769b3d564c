// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
/** @file
  The test side's stand-in for the <Uefi.h> an EDK2 module includes: the type
  names, status codes and tables the package's headers and the C consumer use,
  defined here from the UEFI specification, and nothing more. Plain C11.
**/

#ifndef CONSUMER_UEFI_H_
#define CONSUMER_UEFI_H_

#define EFIAPI __attribute__((ms_abi))
#define IN
#define OUT
#define OPTIONAL
#define CONST const
#define GLOBAL_REMOVE_IF_UNREFERENCED
#define NULL ((VOID *)0)
#define TRUE ((BOOLEAN)1)
#define FALSE ((BOOLEAN)0)
#define OFFSET_OF(Type, Field) __builtin_offsetof(Type, Field)

typedef unsigned char UINT8;
typedef unsigned short UINT16;
typedef unsigned int UINT32;
typedef unsigned long long UINT64;
typedef long long INT64;
typedef UINT64 UINTN;
typedef INT64 INTN;
typedef UINT8 BOOLEAN;
typedef char CHAR8;
typedef UINT16 CHAR16;
typedef void VOID;

_Static_assert(sizeof(UINTN) == 8 && sizeof(VOID *) == 8, "x64 only");

typedef UINTN EFI_STATUS;
typedef VOID *EFI_HANDLE;
typedef VOID *EFI_EVENT;
typedef UINTN EFI_TPL;

typedef struct {
  UINT32 Data1;
  UINT16 Data2;
  UINT16 Data3;
  UINT8 Data4[8];
} EFI_GUID;

#define EFI_SUCCESS ((EFI_STATUS)0)
#define EFI_ERROR(Status) (((EFI_STATUS)(Status) & (1ULL << 63)) != 0)

typedef struct {
  UINT64 Signature;
  UINT32 Revision;
  UINT32 HeaderSize;
  UINT32 CRC32;
  UINT32 Reserved;
} EFI_TABLE_HEADER;

typedef EFI_STATUS(EFIAPI *EFI_LOCATE_PROTOCOL)(IN EFI_GUID *Protocol,
                                                IN VOID *Registration OPTIONAL,
                                                OUT VOID **Interface);

///
/// The boot services table, typed only as far as the consumer calls it:
/// LocateProtocol is its 38th service.
///
typedef struct {
  EFI_TABLE_HEADER Hdr;
  VOID *Services0To36[37];
  EFI_LOCATE_PROTOCOL LocateProtocol;
} EFI_BOOT_SERVICES;

typedef struct {
  EFI_TABLE_HEADER Hdr;
  CHAR16 *FirmwareVendor;
  UINT32 FirmwareRevision;
  EFI_HANDLE ConsoleInHandle;
  VOID *ConIn;
  EFI_HANDLE ConsoleOutHandle;
  VOID *ConOut;
  EFI_HANDLE StandardErrorHandle;
  VOID *StdErr;
  VOID *RuntimeServices;
  EFI_BOOT_SERVICES *BootServices;
  UINTN NumberOfTableEntries;
  VOID *ConfigurationTable;
} EFI_SYSTEM_TABLE;

_Static_assert(OFFSET_OF(EFI_BOOT_SERVICES, LocateProtocol) == 0x140, "UEFI 2.x layout");
_Static_assert(OFFSET_OF(EFI_SYSTEM_TABLE, BootServices) == 0x60, "UEFI 2.x layout");

#endif

// SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
// SPDX-License-Identifier: BSD-2-Clause-Patent
// System table and boot-services table. The boot-services layout is complete so
// that every member sits at its architected offset; members nobody here calls
// stay untyped slots.
#pragma once
#include <Uefi/UefiBaseType.h>

// Eight bytes of signature and four 32-bit words make 24 bytes with no padding, so the first
// pointer-sized member after a header starts at offset 24 in each table below.
struct EFI_TABLE_HEADER {
  UINT64 Signature;
  UINT32 Revision;
  UINT32 HeaderSize;
  UINT32 CRC32;
  UINT32 Reserved;
};
static_assert(sizeof(EFI_TABLE_HEADER) == 24);

inline constexpr UINT32 EVT_NOTIFY_SIGNAL = 0x00000200;
// A higher number is a higher priority: a TPL_CALLBACK notification can interrupt code running at
// TPL_APPLICATION, but waits while the level is TPL_CALLBACK or above.
inline constexpr EFI_TPL TPL_APPLICATION = 4;
inline constexpr EFI_TPL TPL_CALLBACK = 8;
inline constexpr EFI_TPL TPL_NOTIFY = 16;

enum EFI_INTERFACE_TYPE : UINT32 { EFI_NATIVE_INTERFACE = 0 };

enum EFI_LOCATE_SEARCH_TYPE : UINT32 { AllHandles = 0, ByRegisterNotify = 1, ByProtocol = 2 };

// The type decides how AllocatePages reads *Memory on entry: ignored for AllocateAnyPages, an
// upper limit for AllocateMaxAddress, the exact address for AllocateAddress. On success it holds
// the allocated base.
enum EFI_ALLOCATE_TYPE : UINT32 {
  AllocateAnyPages = 0,
  AllocateMaxAddress = 1,
  AllocateAddress = 2
};
enum EFI_MEMORY_TYPE : UINT32 {
  EfiLoaderData = 2,
  EfiBootServicesCode = 3,
  EfiBootServicesData = 4
};
enum EFI_RESET_TYPE : UINT32 { EfiResetCold = 0, EfiResetWarm = 1, EfiResetShutdown = 2 };

using EFI_EVENT_NOTIFY = VOID(EFIAPI *)(EFI_EVENT Event, VOID *Context);

// Left incomplete because the tables only pass pointers to it; code here can neither read its
// fields nor take its size.
struct EFI_DEVICE_PATH_PROTOCOL;

// Past the header, each member is one 8-byte pointer, so slot n sits at 24 + 8 * n. Typing a VOID
// * slot in place is harmless; adding, dropping or reordering one shifts every later service.
struct EFI_BOOT_SERVICES {
  EFI_TABLE_HEADER Hdr;
  // Returns the level in force before the raise; hand that value to RestoreTPL, in reverse order
  // when raises nest.
  EFI_TPL(EFIAPI *RaiseTPL)(EFI_TPL NewTpl);
  VOID(EFIAPI *RestoreTPL)(EFI_TPL OldTpl);
  EFI_STATUS(EFIAPI *AllocatePages)
  (EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType, UINTN Pages, EFI_PHYSICAL_ADDRESS *Memory);
  EFI_STATUS(EFIAPI *FreePages)(EFI_PHYSICAL_ADDRESS Memory, UINTN Pages);
  VOID *GetMemoryMap;
  EFI_STATUS(EFIAPI *AllocatePool)(EFI_MEMORY_TYPE PoolType, UINTN Size, VOID **Buffer);
  EFI_STATUS(EFIAPI *FreePool)(VOID *Buffer);
  EFI_STATUS(EFIAPI *CreateEvent)
  (UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction, VOID *NotifyContext,
   EFI_EVENT *Event);
  VOID *SetTimer;
  VOID *WaitForEvent;
  EFI_STATUS(EFIAPI *SignalEvent)(EFI_EVENT Event);
  EFI_STATUS(EFIAPI *CloseEvent)(EFI_EVENT Event);
  VOID *CheckEvent;
  // *Handle is read as well as written: null asks for a new handle, while an existing handle gains
  // the interface.
  EFI_STATUS(EFIAPI *InstallProtocolInterface)
  (EFI_HANDLE *Handle, const EFI_GUID *Protocol, EFI_INTERFACE_TYPE InterfaceType, VOID *Interface);
  EFI_STATUS(EFIAPI *ReinstallProtocolInterface)
  (EFI_HANDLE Handle, const EFI_GUID *Protocol, VOID *OldInterface, VOID *NewInterface);
  EFI_STATUS(EFIAPI *UninstallProtocolInterface)
  (EFI_HANDLE Handle, const EFI_GUID *Protocol, VOID *Interface);
  EFI_STATUS(EFIAPI *HandleProtocol)(EFI_HANDLE Handle, const EFI_GUID *Protocol, VOID **Interface);
  // Holds slot 16. Without it RegisterProtocolNotify would move from slot 18 to 17, and all
  // services after it would move too.
  VOID *Reserved;
  EFI_STATUS(EFIAPI *RegisterProtocolNotify)
  (const EFI_GUID *Protocol, EFI_EVENT Event, VOID **Registration);
  // *BufferSize counts bytes, not handles. If the buffer is too small the call fails with
  // EFI_BUFFER_TOO_SMALL and stores the size needed.
  EFI_STATUS(EFIAPI *LocateHandle)
  (EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID *Protocol, VOID *SearchKey, UINTN *BufferSize,
   EFI_HANDLE *Buffer);
  VOID *LocateDevicePath;
  VOID *InstallConfigurationTable;
  EFI_STATUS(EFIAPI *LoadImage)
  (BOOLEAN BootPolicy, EFI_HANDLE ParentImageHandle, EFI_DEVICE_PATH_PROTOCOL *DevicePath,
   VOID *SourceBuffer, UINTN SourceSize, EFI_HANDLE *ImageHandle);
  EFI_STATUS(EFIAPI *StartImage)(EFI_HANDLE ImageHandle, UINTN *ExitDataSize, CHAR16 **ExitData);
  VOID *Exit;
  EFI_STATUS(EFIAPI *UnloadImage)(EFI_HANDLE ImageHandle);
  VOID *ExitBootServices;
  VOID *GetNextMonotonicCount;
  EFI_STATUS(EFIAPI *Stall)(UINTN Microseconds);
  EFI_STATUS(EFIAPI *SetWatchdogTimer)
  (UINTN Timeout, UINT64 WatchdogCode, UINTN DataSize, CHAR16 *WatchdogData);
  EFI_STATUS(EFIAPI *ConnectController)
  (EFI_HANDLE ControllerHandle, EFI_HANDLE *DriverImageHandle,
   EFI_DEVICE_PATH_PROTOCOL *RemainingDevicePath, BOOLEAN Recursive);
  EFI_STATUS(EFIAPI *DisconnectController)
  (EFI_HANDLE ControllerHandle, EFI_HANDLE DriverImageHandle, EFI_HANDLE ChildHandle);
  VOID *OpenProtocol;
  VOID *CloseProtocol;
  VOID *OpenProtocolInformation;
  VOID *ProtocolsPerHandle;
  // Unlike LocateHandle, this allocates the array itself and counts handles; the caller releases
  // *Buffer with FreePool.
  EFI_STATUS(EFIAPI *LocateHandleBuffer)
  (EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID *Protocol, VOID *SearchKey, UINTN *NoHandles,
   EFI_HANDLE **Buffer);
  EFI_STATUS(EFIAPI *LocateProtocol)
  (const EFI_GUID *Protocol, VOID *Registration, VOID **Interface);
  VOID *InstallMultipleProtocolInterfaces;
  VOID *UninstallMultipleProtocolInterfaces;
  EFI_STATUS(EFIAPI *CalculateCrc32)(const VOID *Data, UINTN DataSize, UINT32 *Crc32);
  VOID(EFIAPI *CopyMem)(VOID *Destination, const VOID *Source, UINTN Length);
  VOID(EFIAPI *SetMem)(VOID *Buffer, UINTN Size, UINT8 Value);
  // Unlike CreateEvent, it can put the event in a group named by EventGroup; signalling one member
  // of a group signals the others as well.
  EFI_STATUS(EFIAPI *CreateEventEx)
  (UINT32 Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction, const VOID *NotifyContext,
   const EFI_GUID *EventGroup, EFI_EVENT *Event);
};

// Offsets are fixed by the firmware; a slip here would call the wrong service.
#define BS_SLOT(Member, Index)                                                                     \
  static_assert(__builtin_offsetof(EFI_BOOT_SERVICES, Member) == 24 + 8 * (Index))
// Each check pins one slot, and with it the number of slots before it: two members swapped between
// checked slots would still compile.
BS_SLOT(FreePool, 6);
BS_SLOT(CreateEvent, 7);
BS_SLOT(SignalEvent, 10);
BS_SLOT(CloseEvent, 11);
BS_SLOT(InstallProtocolInterface, 13);
BS_SLOT(ReinstallProtocolInterface, 14);
BS_SLOT(UninstallProtocolInterface, 15);
BS_SLOT(RegisterProtocolNotify, 18);
BS_SLOT(LoadImage, 22);
BS_SLOT(DisconnectController, 31);
BS_SLOT(LocateHandleBuffer, 36);
BS_SLOT(LocateProtocol, 37);
BS_SLOT(CopyMem, 41);
BS_SLOT(CreateEventEx, 43);
#undef BS_SLOT
// The same position as slot 37, worked out independently of the macro: 24 + 8 * 37 = 320 = 0x140.
static_assert(__builtin_offsetof(EFI_BOOT_SERVICES, LocateProtocol) == 0x140);
// Proves there are 44 slots in all: 24 + 8 * 44 = 376 = 0x178.
static_assert(sizeof(EFI_BOOT_SERVICES) == 0x178);

struct EFI_CONFIGURATION_TABLE {
  EFI_GUID VendorGuid;
  VOID *VendorTable;
};
static_assert(sizeof(EFI_CONFIGURATION_TABLE) == 24);

// Ten untyped slots take 80 bytes after the 24-byte header, which puts ResetSystem at 104.
struct EFI_RUNTIME_SERVICES {
  EFI_TABLE_HEADER Hdr;
  VOID *Slots[10];
  VOID(EFIAPI *ResetSystem)
  (EFI_RESET_TYPE ResetType, EFI_STATUS ResetStatus, UINTN DataSize, VOID *ResetData);
};
static_assert(__builtin_offsetof(EFI_RUNTIME_SERVICES, ResetSystem) == 104);

struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

// FirmwareRevision ends at offset 36, so the compiler adds four bytes of padding and
// ConsoleInHandle starts at 40. Packing this structure would move every pointer after it,
// BootServices at 96 included.
struct EFI_SYSTEM_TABLE {
  EFI_TABLE_HEADER Hdr;
  CHAR16 *FirmwareVendor;
  UINT32 FirmwareRevision;
  EFI_HANDLE ConsoleInHandle;
  VOID *ConIn;
  EFI_HANDLE ConsoleOutHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *ConOut;
  EFI_HANDLE StandardErrorHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *StdErr;
  EFI_RUNTIME_SERVICES *RuntimeServices;
  EFI_BOOT_SERVICES *BootServices;
  // Number of elements in the ConfigurationTable array, not its size in bytes.
  UINTN NumberOfTableEntries;
  EFI_CONFIGURATION_TABLE *ConfigurationTable;
};
static_assert(__builtin_offsetof(EFI_SYSTEM_TABLE, BootServices) == 96);
static_assert(sizeof(EFI_SYSTEM_TABLE) == 120);

using EFI_IMAGE_ENTRY_POINT = EFI_STATUS(EFIAPI *)(EFI_HANDLE ImageHandle,
                                                   EFI_SYSTEM_TABLE *SystemTable);
